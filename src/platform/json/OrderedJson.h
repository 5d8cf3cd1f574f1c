#pragma once
// JSON values that keep what the text says: the pairs of an object in their order, a name given twice
// as two pairs, and every number as the characters it was written with. Serialize writes a value back
// compactly, so a text in that compact form parses and serialises byte for byte.
//
// Compact form: no blanks between tokens; strings in UTF-8 with only '"', '\\' and the control
// characters escaped (\b \f \n \r \t, any other below U+0020 as \u00XX).

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace json
{

namespace detail
{
class ValueBuilder;
}

class Value
{
  public:
    enum class Kind { Null, False, True, Number, String, Array, Object };

    Value() = default; // null
    static Value Boolean(bool value);
    static Value Number(qint64 value);
    // A number by its text, which must be a JSON number ("7", "-0.50", "1e3"); kept as written.
    static Value NumberText(const QString &text);
    static Value String(const QString &text);
    static Value EmptyArray();
    static Value EmptyObject();

    Kind GetKind() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }
    bool IsString() const { return kind_ == Kind::String; }
    bool IsNumber() const { return kind_ == Kind::Number; }
    bool IsArray() const { return kind_ == Kind::Array; }
    bool IsObject() const { return kind_ == Kind::Object; }

    // A string's characters, a number's text as written, "true", "false" or "null"; empty for arrays
    // and objects.
    QString Text() const;

    // Arrays and objects: the number of elements or pairs, and one by its position.
    int Count() const { return int(items_.size()); }
    const Value &At(int index) const; // throws std::out_of_range
    // Objects: the name of the pair at a position.
    const QString &NameAt(int index) const; // throws std::out_of_range

    // Arrays: appends an element. Objects: appends a pair, also when the name is there already.
    // Both throw std::logic_error on a value of another kind.
    Value &Append(Value element);
    Value &Add(const QString &name, Value value);
    // Objects: the value of the first pair of that name (names compare exactly); null pointer when none.
    const Value *Find(QStringView name) const;

    friend bool operator==(const Value &, const Value &) = default;

  private:
    friend class detail::ValueBuilder;
    Kind kind_ = Kind::Null;
    QString text_;               // string characters or number text
    std::vector<Value> items_;   // array elements or pair values
    std::vector<QString> names_; // pair names of an object, parallel to items_
};

// The compact UTF-8 text of a value.
QByteArray Serialize(const Value &value);

// Parses one JSON text (UTF-8, any value at the top, nested at most 256 deep). Returns nothing for a text
// that is not valid JSON; `error` then says why and where.
std::optional<Value> Parse(const QByteArray &text, QString *error = nullptr);

} // namespace json
