/*
 * Holds JSON as a tree of Value objects and converts it to and from UTF-8 text. Parse feeds the
 * text to RapidJSON's event reader, whose events ValueBuilder assembles into one Value; Serialize
 * walks such a tree recursively and appends to a single buffer. Numbers stay text all the way, so
 * none loses digits through a double. Objects keep their pairs in insertion order in two parallel
 * lists, names_ and items_. Misuse of a Value throws, while bad input text makes Parse return
 * nullopt.
 */
#include "platform/json/OrderedJson.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include <stdexcept>

namespace json
{

Value Value::Boolean(bool value)
{
    Value result;
    result.kind_ = value ? Kind::True : Kind::False;
    return result;
}

Value Value::Number(qint64 value)
{
    Value result;
    result.kind_ = Kind::Number;
    // Kept as decimal digits: 9007199254740993 stays exact, where a double would round it to
    // 9007199254740992.
    result.text_ = QString::number(value);
    return result;
}

Value Value::String(const QString &text)
{
    Value result;
    result.kind_ = Kind::String;
    result.text_ = text;
    return result;
}

Value Value::EmptyArray()
{
    Value result;
    result.kind_ = Kind::Array;
    return result;
}

Value Value::EmptyObject()
{
    Value result;
    result.kind_ = Kind::Object;
    return result;
}

QString Value::Text() const
{
    switch (kind_) {
    case Kind::Null:
        return QStringLiteral("null");
    case Kind::False:
        return QStringLiteral("false");
    case Kind::True:
        return QStringLiteral("true");
    case Kind::Number:
    case Kind::String:
        return text_;
    case Kind::Array:
    case Kind::Object:
        break;
    }
    // Arrays and objects have no text of their own and give a null QString; their JSON form comes
    // from Serialize.
    return QString();
}

const Value &Value::At(int index) const
{
    // Checked before the cast to size_t, which would turn -1 into a huge index. For an object the
    // element is the value of the pair at that index.
    if (index < 0 || index >= Count())
        throw std::out_of_range("JSON element index out of range");
    return items_[size_t(index)];
}

const QString &Value::NameAt(int index) const
{
    // The kind matters as well as the range: an array has items but no names, so an index valid
    // for its items would run past names_.
    if (kind_ != Kind::Object || index < 0 || index >= Count())
        throw std::out_of_range("JSON pair index out of range");
    return names_[size_t(index)];
}

Value &Value::Append(Value element)
{
    if (kind_ != Kind::Array)
        throw std::logic_error("JSON Append on a value that is not an array");
    items_.push_back(std::move(element));
    return *this;
}

Value &Value::Add(const QString &name, Value value)
{
    if (kind_ != Kind::Object)
        throw std::logic_error("JSON Add on a value that is not an object");
    // Both lists must grow together, since index i ties a name to its value. A repeated name is
    // not refused: both pairs are kept and written, and Find returns the first.
    names_.push_back(name);
    items_.push_back(std::move(value));
    return *this;
}

const Value *Value::Find(QStringView name) const
{
    // Names are compared exactly, letter case included. A pair whose value is JSON null still
    // gives a pointer, so nullptr means no such pair or no object. The pointer leads into items_,
    // and a later Add may invalidate it.
    if (kind_ != Kind::Object)
        return nullptr;
    for (size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name)
            return &items_[i];
    }
    return nullptr;
}

namespace
{

void WriteString(const QString &text, QByteArray &out)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text.toUtf8()) {
        // char may be signed: the first UTF-8 byte of a letter such as é would then be negative,
        // pass the test below 0x20 and be escaped. As unsigned it is 0xC3 and is copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xf];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// Calls itself once per nesting level, so a deep value costs call stack here, unlike in parsing.
void WriteValue(const Value &value, QByteArray &out)
{
    switch (value.GetKind()) {
    case Value::Kind::Null:
    case Value::Kind::False:
    case Value::Kind::True:
    case Value::Kind::Number:
        out += value.Text().toLatin1();
        break;
    case Value::Kind::String:
        WriteString(value.Text(), out);
        break;
    case Value::Kind::Array:
        out += '[';
        for (int i = 0; i < value.Count(); ++i) {
            if (i > 0)
                out += ',';
            WriteValue(value.At(i), out);
        }
        out += ']';
        break;
    case Value::Kind::Object:
        out += '{';
        for (int i = 0; i < value.Count(); ++i) {
            if (i > 0)
                out += ',';
            WriteString(value.NameAt(i), out);
            out += ':';
            WriteValue(value.At(i), out);
        }
        out += '}';
        break;
    }
}

// Containers that may be open at once while parsing: the 256th still opens, the next one ends the
// parse.
constexpr int maxDepth = 256;

} // namespace

namespace detail
{

// Builds values from the reader's events. Open arrays and objects wait on a stack of their own, so the
// depth of a text costs no call stack here nor in the reader (iterative mode).
class ValueBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, ValueBuilder>
{
  public:
    // The reader calls these handlers in text order, and a false return stops it.
    bool Null() { return Put(Value()); }
    bool Bool(bool value) { return Put(Value::Boolean(value)); }
    bool RawNumber(const char *text, rapidjson::SizeType length, bool)
    {
        // The text is kept as written, so 1.50 does not become 1.5. The fields are filled directly
        // because NumberText would start another Parse, which would arrive here again.
        Value number;
        number.kind_ = Value::Kind::Number;
        number.text_ = QString::fromLatin1(text, qsizetype(length));
        return Put(std::move(number));
    }
    bool String(const char *text, rapidjson::SizeType length, bool)
    {
        return Put(Value::String(QString::fromUtf8(text, qsizetype(length))));
    }
    bool StartObject() { return Open(Value::EmptyObject()); }
    bool Key(const char *text, rapidjson::SizeType length, bool)
    {
        // The name waits until its value is complete. In {"a":{"b":1}} both a and b are waiting
        // when 1 arrives; 1 takes b, and the closed inner object takes a.
        pendingNames_.push_back(QString::fromUtf8(text, qsizetype(length)));
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool StartArray() { return Open(Value::EmptyArray()); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

    // Tells Parse why the handler stopped; the reader itself only reports that it was terminated.
    bool tooDeep = false;
    // Set when the outermost value is complete. Text after that value is still an error, so a
    // result alone does not mean success.
    std::optional<Value> result;

  private:
    bool Open(Value container)
    {
        if (open_.size() >= size_t(maxDepth)) {
            tooDeep = true;
            return false;
        }
        open_.push_back(std::move(container));
        return true;
    }
    bool Close()
    {
        // Taken off the stack before Put, which then sees the parent on top and not the container
        // itself.
        Value done = std::move(open_.back());
        open_.pop_back();
        return Put(std::move(done));
    }
    // Hands a finished value to the innermost open container, or makes it the result when none is
    // open. Containers arrive here on closing, not on opening: for [1,{"a":2}] the 1 joins the
    // array, 2 joins the object under a, the object joins the array, and the array becomes the
    // result.
    bool Put(Value value)
    {
        if (open_.empty()) {
            result = std::move(value);
        } else if (open_.back().IsArray()) {
            open_.back().Append(std::move(value));
        } else {
            open_.back().Add(pendingNames_.back(), std::move(value));
            pendingNames_.pop_back();
        }
        return true;
    }

    // The innermost container is last.
    std::vector<Value> open_;
    std::vector<QString> pendingNames_; // names of the pairs whose values are still open
};

} // namespace detail

QByteArray Serialize(const Value &value)
{
    QByteArray out;
    WriteValue(value, out);
    return out;
}

std::optional<Value> Parse(const QByteArray &text, QString *error)
{
    // Encoding is validated because QString::fromUtf8 would quietly replace bad bytes. Numbers as
    // strings makes the reader call RawNumber instead of converting.
    constexpr unsigned flags = rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                               rapidjson::kParseNumbersAsStringsFlag;
    detail::ValueBuilder builder;
    rapidjson::Reader reader;
    rapidjson::StringStream stream(text.constData());
    // The reader stops at a NUL byte; one inside the text is no JSON.
    const bool embeddedNul = text.indexOf('\0') >= 0;
    // A default ParseResult counts as success, so embeddedNul has to be tested on its own below.
    const rapidjson::ParseResult parsed =
        embeddedNul ? rapidjson::ParseResult() : reader.Parse<flags>(stream, builder);
    if (!embeddedNul && parsed && builder.result)
        return std::move(builder.result);
    // The caller's string is written only on failure. Depth is asked about before the general
    // case, whose message would say only that parsing was terminated.
    if (error) {
        if (embeddedNul)
            *error = QStringLiteral("JSON text holds a NUL byte at offset %1").arg(text.indexOf('\0'));
        else if (builder.tooDeep)
            *error = QStringLiteral("JSON text nested deeper than %1 at offset %2")
                         .arg(maxDepth)
                         .arg(parsed.Offset());
        else
            *error = QStringLiteral("%1 at offset %2")
                         .arg(QString::fromUtf8(rapidjson::GetParseError_En(parsed.Code())))
                         .arg(parsed.Offset());
    }
    return std::nullopt;
}

Value Value::NumberText(const QString &text)
{
    // The parser serves as the check: "01" and "1,5" fail to parse, and "[1]" parses but is no
    // number. Blanks around the number are accepted and dropped, so " 7 " is stored as "7".
    std::optional<Value> parsed = Parse(text.toUtf8());
    if (!parsed || !parsed->IsNumber())
        throw std::invalid_argument("not a JSON number: " + text.toStdString());
    return std::move(*parsed);
}

} // namespace json
