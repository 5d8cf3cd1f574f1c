#pragma once
// The ten attribute dictionaries: how the system dictionary, the lookups and the batch update name them.

#include <QString>

#include <vector>

struct DictionaryKind {
    QString caption;    // node text of the system dictionary: "材质列表", "计量单位"
    QString kindName;   // short name in captions and messages: "材质", "单位"
    QString table;      // "aa_texture"
    QString keyField;   // "textureid"
    QString goodsField; // the product column that holds the item's name: "texture_name"
};

// In the order of the system dictionary's tree.
const std::vector<DictionaryKind> &DictionaryKinds();

// Null when no kind has that caption / table.
const DictionaryKind *FindDictionaryKindByCaption(const QString &caption);
const DictionaryKind *FindDictionaryKindByTable(const QString &table);
