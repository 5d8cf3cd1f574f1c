#pragma once
// A small pull scanner for the large, plain XML parts of a workbook (worksheets, shared strings): UTF-8,
// elements with attributes, text, character and the five predefined entity references, CDATA, comments
// and processing instructions. A document type declaration, an unknown entity, a mismatched end tag, a
// second root or a premature end stop it with an error. Names are local names (a prefix is dropped), as
// QXmlStreamReader::name() gives them; namespaces are not resolved. It reads many times faster than
// QXmlStreamReader. What it holds stays small whatever the document: elements nested deeper than
// MaxDepth, or one piece of markup or text longer than MaxTokenBytes, stop it with an error too.
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sheet
{

class XmlScanner
{
  public:
    enum class Token { StartElement, EndElement, Characters, EndDocument, Invalid };

    // A worksheet nests 7 levels deep, and the text of a cell (at most 32 767 characters) takes at most
    // about 330 KB, written as character references; libxml2 refuses 256 levels too.
    static constexpr int MaxDepth = 256;
    static constexpr qint64 MaxTokenBytes = qint64(4) << 20;

    // Fills the buffer with up to `size` bytes of the document; returns how many (0 at its end), or -1
    // when it cannot (the source keeps the reason).
    using Source = std::function<qint64(char *buffer, qint64 size)>;

    explicit XmlScanner(Source source);

    // The next token. After Invalid, Error() says why and every further call returns Invalid.
    Token Next();

    // The local name of the element just started or ended.
    std::string_view Name() const { return name_; }
    // The value of the attribute of the element just started, by local name; empty when it has none.
    QString Attribute(std::string_view localName);
    // The same value as UTF-8, without making a QString: valid until the next call of Next() or of
    // this function.
    std::string_view AttributeBytes(std::string_view localName);
    // The text of a Characters token, references resolved.
    const QString &Text();
    const QString &Error() const { return error_; }

  private:
    struct RawAttribute {
        std::string_view name;
        std::string_view value;
    };

    bool Fill();
    // The buffer position of `what` at or after `from`, reading more as needed; npos at the end.
    size_t Find(std::string_view what, size_t from);
    Token Fail(const QString &why);
    Token StartTag(size_t end);
    Token EndTag(size_t end);

    Source source_;
    std::string buffer_;
    size_t position_ = 0;
    bool ended_ = false;
    bool failed_ = false;
    bool pendingEnd_ = false;
    bool rootClosed_ = false;
    bool started_ = false;
    std::vector<std::string> open_;
    std::string_view name_;
    std::string_view rawText_; // of the Characters token, as written
    bool textIsCdata_ = false;
    bool textMade_ = false;
    QString text_;
    std::vector<RawAttribute> attributes_;
    std::string endName_;
    std::string attributeBytes_;
    QString error_;
};

// Text with its references resolved (&lt; &gt; &amp; &quot; &apos; &#N; &#xN;) and line ends made "\n";
// false when a reference is unknown or names no XML character.
bool DecodeXmlText(std::string_view raw, QString *text);
// The same as UTF-8 bytes.
bool DecodeXmlBytes(std::string_view raw, std::string *text);

} // namespace sheet
