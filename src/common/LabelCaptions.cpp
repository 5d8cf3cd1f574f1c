/*
 * Replaces the captions of a form's field labels with those of a layout table. ApplyLabelCaptions
 * turns the rows into pairs of system and shown caption, each with the colon; ApplyTo then walks
 * the widget tree and looks up each label by its designed caption. That caption and the designed
 * font are kept on the label itself as properties, so the function can run again with another
 * layout.
 */
#include "common/LabelCaptions.h"

#include "platform/db/MemTable.h"

#include <QFont>
#include <QLabel>

#include <typeinfo>
#include <utility>
#include <vector>

namespace
{

constexpr char designedCaptionProperty[] = "designedCaption";
constexpr char designedFontProperty[] = "designedFont";
const QString colon = QStringLiteral("：");

bool LeftAlone(const QString &name)
{
    static const QStringList fixed{QStringLiteral("LB_UpdateLog"), QStringLiteral("LB_GoodsItem"),
                                   QStringLiteral("LB_BillTitle"), QStringLiteral("LB_RightMsg")};
    return fixed.contains(name) || name.contains(QStringLiteral("LB_Fixed"));
}

int FontSizeFor(const QString &caption)
{
    // The length includes the colon: up to 6 characters get 9 points, 7 to 12 get 8, longer ones
    // 7.
    return caption.size() <= 6 ? 9 : caption.size() <= 12 ? 8 : 7;
}

using CaptionPairs = std::vector<std::pair<QString, QString>>; // system caption + "：", shown + "："

void ApplyTo(QWidget *container, const CaptionPairs &captions)
{
    for (QObject *child : container->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget == nullptr)
            continue;
        auto *label = qobject_cast<QLabel *>(widget);
        // Only plain QLabel objects count, not subclasses. isHidden tells explicitly hidden
        // labels, so those of a form not yet shown are handled.
        if (label != nullptr && typeid(*label) == typeid(QLabel) && !label->isHidden() &&
            !LeftAlone(label->objectName())) {
            QVariant designed = label->property(designedCaptionProperty);
            // Saved once, before the first change: a label designed as "名称：" and now showing "品名："
            // is still found as "名称：".
            if (!designed.isValid()) {
                designed = label->text();
                label->setProperty(designedCaptionProperty, designed);
                label->setProperty(designedFontProperty, label->font());
            }
            const QString caption = designed.toString();
            const auto match = std::find_if(captions.begin(), captions.end(),
                                            [&](const auto &pair) { return pair.first == caption; });
            // Without any layout row (a failed load) the labels keep their designed captions, so that the
            // form is never left without field names; with rows, a label of no row (a column the operator
            // hid) shows nothing.
            QFont font = label->property(designedFontProperty).value<QFont>();
            if (!captions.empty()) {
                const QString shown = match != captions.end() ? match->second : QString();
                label->setText(shown);
                font.setPointSize(FontSizeFor(shown));
            } else {
                label->setText(caption);
            }
            label->setFont(font);
        }
        // Goes into labels and skipped widgets as well, so nested panels are reached at any depth.
        ApplyTo(widget, captions);
    }
}

} // namespace

void ApplyLabelCaptions(QWidget *container, const db::MemTable &layout)
{
    CaptionPairs captions;
    if (layout.Active()) {
        const int system = layout.FindField(u"d_colcaption");
        const int shown = layout.FindField(u"m_colcaption");
        for (int row = 0; system >= 0 && row < layout.RecordCount(); ++row) {
            const QString systemCaption = db::ValueAsString(layout.Value(row, system));
            if (systemCaption.isEmpty())
                continue;
            QString caption = shown >= 0 ? db::ValueAsString(layout.Value(row, shown)) : QString();
            // An empty shown caption falls back to the system caption instead of blanking the
            // label.
            if (caption.isEmpty())
                caption = systemCaption;
            captions.emplace_back(systemCaption + colon, caption + colon);
        }
    }
    ApplyTo(container, captions);
}
