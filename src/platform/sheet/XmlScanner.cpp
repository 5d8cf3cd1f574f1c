/*
 * Splits UTF-8 XML into tokens, working on a buffer that a source callback refills in chunks.
 * Next() finds the token at position_, passes tags to StartTag() or EndTag(), and moves position_
 * past it; Fill() drops the bytes before position_ and appends new ones. Names, attributes and
 * text are kept as views into the buffer, or into endName_ for an end tag, so they hold only until
 * the next call of Next(), from which all refills start. Attribute values are decoded when a
 * caller asks for them. The first error is kept and ends the scan.
 */
#include "platform/sheet/XmlScanner.h"

#include <cstring>

namespace sheet
{

namespace
{

// As Fill() refuses to add to MaxTokenBytes of unread data, the buffer never holds more than that
// limit plus one chunk.
constexpr qint64 chunkBytes = qint64(1) << 16;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The name without its prefix.
std::string_view LocalName(std::string_view name)
{
    const size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool IsXmlCharacter(char32_t code)
{
    // The gaps leave out the surrogates D800 to DFFF, the codes FFFE and FFFF, and the control
    // characters other than tab, LF and CR below 20 hexadecimal.
    return code == 0x9 || code == 0xA || code == 0xD || (code >= 0x20 && code <= 0xD7FF) ||
           (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

// The character a reference body names ("lt", "#38", "#x26").
bool ResolveReference(std::string_view body, char32_t *code)
{
    if (body == "lt")
        *code = '<';
    else if (body == "gt")
        *code = '>';
    else if (body == "amp")
        *code = '&';
    else if (body == "quot")
        *code = '"';
    else if (body == "apos")
        *code = '\'';
    else if (body.size() > 1 && body.front() == '#') {
        // Only a small x marks hexadecimal: "#X26" fails at its X, which is no decimal digit.
        const bool hex = body[1] == 'x';
        const std::string_view digits = body.substr(hex ? 2 : 1);
        // Eight digits cannot overflow 32 bits: they reach at most FFFFFFFF in hexadecimal and
        // 99999999 in decimal.
        if (digits.empty() || digits.size() > 8)
            return false;
        char32_t value = 0;
        for (const char c : digits) {
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (hex && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (hex && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0)
                return false;
            // For "#x26" the value is 2, then 2 * 16 + 6 = 38, the ampersand.
            value = value * (hex ? 16 : 10) + char32_t(digit);
        }
        if (!IsXmlCharacter(value))
            return false;
        *code = value;
    } else {
        return false;
    }
    return true;
}

// The reference that starts at raw[ampersand]: the character it names and the position of its ';'.
bool ReferenceAt(std::string_view raw, size_t ampersand, char32_t *code, size_t *semicolon)
{
    *semicolon = raw.find(';', ampersand + 1);
    // The longest body ResolveReference() takes, "#x" and eight digits, puts the ';' 11 bytes
    // after the '&', so the limit of 12 refuses nothing that would resolve.
    return *semicolon != std::string_view::npos && *semicolon - ampersand <= 12 &&
           ResolveReference(raw.substr(ampersand + 1, *semicolon - ampersand - 1), code);
}

// True when every reference of the text names an XML character.
bool ReferencesResolve(std::string_view raw)
{
    for (size_t at = raw.find('&'); at != std::string_view::npos; at = raw.find('&', at + 1)) {
        char32_t code = 0;
        // The start goes in by value and the position of the ';' comes back in the same variable,
        // so the search continues behind this reference.
        if (!ReferenceAt(raw, at, &code, &at))
            return false;
    }
    return true;
}

} // namespace

bool DecodeXmlText(std::string_view raw, QString *text)
{
    // With no '&' and no CR there is nothing to replace, and the bytes are converted without a
    // copy in between.
    if (raw.find_first_of("&\r") == std::string_view::npos) {
        *text = QString::fromUtf8(raw.data(), qsizetype(raw.size()));
        return true;
    }
    std::string plain;
    // On failure *text keeps what it held before; DecodeXmlBytes() itself leaves the part decoded
    // so far.
    if (!DecodeXmlBytes(raw, &plain))
        return false;
    *text = QString::fromUtf8(plain.data(), qsizetype(plain.size()));
    return true;
}

bool DecodeXmlBytes(std::string_view raw, std::string *text)
{
    std::string &plain = *text;
    plain.clear();
    plain.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        // CR LF and a lone CR each become one LF. A CR written as a character reference takes the
        // branch below and stays a CR.
        if (c == '\r') {
            plain += '\n';
            if (i + 1 < raw.size() && raw[i + 1] == '\n')
                ++i;
        } else if (c == '&') {
            size_t semicolon = 0;
            char32_t code = 0;
            if (!ReferenceAt(raw, i, &code, &semicolon))
                return false;
            // One character may need several bytes: code 20AC becomes E2 82 AC.
            const QByteArray utf8 = QString::fromUcs4(&code, 1).toUtf8();
            plain.append(utf8.constData(), size_t(utf8.size()));
            i = semicolon;
        } else {
            plain += c;
        }
    }
    return true;
}

XmlScanner::XmlScanner(Source source) : source_(std::move(source)) {}

bool XmlScanner::Fill()
{
    if (ended_)
        return false;
    // More is read only while a token is unfinished: the unread part of the buffer is that token.
    if (qint64(buffer_.size() - position_) >= MaxTokenBytes) {
        ended_ = true;
        failed_ = true;
        error_ = QStringLiteral("一段标记或文本超过 %1 MB").arg(MaxTokenBytes >> 20);
        return false;
    }
    // Erasing moves the bytes, so views and pointers into the buffer are void from here on.
    // Offsets counted from position_ stay right, which is why Find() and Next() work with those.
    buffer_.erase(0, position_);
    position_ = 0;
    const size_t had = buffer_.size();
    buffer_.resize(had + size_t(chunkBytes));
    const qint64 got = source_(buffer_.data() + had, chunkBytes);
    // The buffer is cut back to what arrived. The -1 of a failed read must count as 0 here, or it
    // would turn into a huge size.
    buffer_.resize(had + size_t(std::max<qint64>(got, 0)));
    if (got < 0) {
        ended_ = true;
        failed_ = true;
        error_ = QStringLiteral("read");
        return false;
    }
    // Zero bytes mean the end of the document; ended_ keeps the source from being asked again.
    if (got == 0)
        ended_ = true;
    return got > 0;
}

size_t XmlScanner::Find(std::string_view what, size_t from)
{
    for (;;) {
        // Both from and the result count from position_, not from the start of the buffer.
        const size_t found = std::string_view(buffer_).substr(position_).find(what, from);
        if (found != std::string_view::npos)
            return found;
        // What was searched is not searched again, except the last what.size() - 1 bytes, where a
        // match may have begun: with 100 unread bytes and a mark of 3 the search resumes at 98.
        from = std::max(from, buffer_.size() - position_ >= what.size()
                                  ? buffer_.size() - position_ - what.size() + 1
                                  : size_t(0));
        if (!Fill())
            return std::string_view::npos;
    }
}

XmlScanner::Token XmlScanner::Fail(const QString &why)
{
    // A reason set by Fill() is kept: callers may pass a premature end when in truth a read failed
    // or a token grew too long.
    if (!failed_ || error_.isEmpty())
        error_ = why;
    failed_ = true;
    return Token::Invalid;
}

QString XmlScanner::Attribute(std::string_view localName)
{
    // The first attribute with this local name counts. A value with a bad reference gives an empty
    // string, as a missing attribute does.
    for (const RawAttribute &attribute : attributes_) {
        if (attribute.name == localName) {
            QString value;
            return DecodeXmlText(attribute.value, &value) ? value : QString();
        }
    }
    return {};
}

const QString &XmlScanner::Text()
{
    if (!textMade_) {
        // The text is made once for each token and then kept. In CDATA an '&' is plain text, so
        // nothing is decoded there.
        textMade_ = true;
        if (textIsCdata_ || !DecodeXmlText(rawText_, &text_)) // the references were checked by Next()
            text_ = QString::fromUtf8(rawText_.data(), qsizetype(rawText_.size()));
    }
    return text_;
}

std::string_view XmlScanner::AttributeBytes(std::string_view localName)
{
    for (const RawAttribute &attribute : attributes_) {
        if (attribute.name != localName)
            continue;
        // A value with nothing to decode is a view into the buffer; any other is decoded into
        // attributeBytes_, which a later call can overwrite.
        if (attribute.value.find_first_of("&\r") == std::string_view::npos)
            return attribute.value;
        return DecodeXmlBytes(attribute.value, &attributeBytes_) ? std::string_view(attributeBytes_)
                                                                 : std::string_view();
    }
    return {};
}

// Needs the whole tag in the buffer, with its '>' at offset end. Nothing here calls Fill(), so the
// raw pointer and the views made from it stay good.
XmlScanner::Token XmlScanner::StartTag(size_t end)
{
    // The tag is buffer_[position_ + 1, position_ + end); a '/' before '>' closes it at once.
    const char *tag = buffer_.data() + position_;
    size_t last = end;
    // With the '>' at 9 and a '/' at 8, last becomes 8 and the slash is not read as part of a
    // name.
    const bool empty = last > 1 && tag[last - 1] == '/';
    if (empty)
        --last;
    size_t i = 1;
    while (i < last && !IsSpace(tag[i]))
        ++i;
    const std::string_view qualified(tag + 1, i - 1);
    if (qualified.empty())
        return Fail(QStringLiteral("element without a name"));
    attributes_.clear();
    while (i < last) {
        while (i < last && IsSpace(tag[i]))
            ++i;
        if (i >= last)
            break;
        const size_t nameStart = i;
        while (i < last && tag[i] != '=' && !IsSpace(tag[i]))
            ++i;
        const std::string_view name(tag + nameStart, i - nameStart);
        while (i < last && IsSpace(tag[i]))
            ++i;
        if (name.empty() || i >= last || tag[i] != '=')
            return Fail(QStringLiteral("attribute without a value"));
        ++i;
        while (i < last && IsSpace(tag[i]))
            ++i;
        if (i >= last || (tag[i] != '"' && tag[i] != '\''))
            return Fail(QStringLiteral("attribute value without quotes"));
        const char quote = tag[i++];
        const size_t valueStart = i;
        // Only the quote that opened the value ends it, so the other kind may stand inside.
        while (i < last && tag[i] != quote)
            ++i;
        if (i >= last)
            return Fail(QStringLiteral("attribute value without its end"));
        const std::string_view value(tag + valueStart, i - valueStart);
        if (value.find('<') != std::string_view::npos)
            return Fail(QStringLiteral("'<' in an attribute value"));
        // Namespace declarations are no attributes.
        if (name != "xmlns" && !name.starts_with("xmlns:"))
            attributes_.push_back({LocalName(name), value});
        ++i;
    }
    if (rootClosed_)
        return Fail(QStringLiteral("a second root element"));
    if (open_.size() >= size_t(MaxDepth))
        return Fail(QStringLiteral("元素嵌套超过 %1 层").arg(MaxDepth));
    // open_ keeps its own copy of the full name, since the buffer may have moved on by the time of
    // the end tag. name_ views the buffer and not open_, whose strings can move when it grows.
    open_.emplace_back(qualified.data(), size_t(qualified.size()));
    name_ = LocalName(qualified);
    // An element closed by its own tag gives StartElement now and EndElement at the next call, so
    // callers see the same two tokens as for a separate end tag.
    pendingEnd_ = empty;
    position_ += end + 1;
    return Token::StartElement;
}

XmlScanner::Token XmlScanner::EndTag(size_t end)
{
    size_t last = end;
    // Blanks may stand between the name and the '>'; the bound of 2 keeps the trimming behind the
    // "</".
    while (last > 2 && IsSpace(buffer_[position_ + last - 1]))
        --last;
    const std::string_view qualified(buffer_.data() + position_ + 2, last - 2);
    // The name must match the innermost open element with its prefix, not just by local name.
    if (open_.empty() || open_.back() != qualified)
        return Fail(QStringLiteral("end tag that does not match"));
    // Moved out before the pop, so name_ views a string that outlives the entry in open_.
    endName_ = std::move(open_.back());
    open_.pop_back();
    rootClosed_ = open_.empty();
    name_ = LocalName(endName_);
    position_ += end + 1;
    return Token::EndElement;
}

XmlScanner::Token XmlScanner::Next()
{
    if (failed_)
        return Fail(error_);
    attributes_.clear();
    if (pendingEnd_) {
        pendingEnd_ = false;
        endName_ = std::move(open_.back());
        open_.pop_back();
        rootClosed_ = open_.empty();
        name_ = LocalName(endName_);
        return Token::EndElement;
    }
    if (!started_) {
        started_ = true;
        // Three bytes are needed to tell a byte order mark; a shorter document leaves the loop
        // when Fill() returns false.
        while (buffer_.size() < 3 && Fill()) {
        }
        if (std::string_view(buffer_).starts_with("\xEF\xBB\xBF"))
            position_ = 3;
        else if (std::string_view(buffer_).starts_with("\xFF\xFE") ||
                 std::string_view(buffer_).starts_with("\xFE\xFF"))
            return Fail(QStringLiteral("UTF-16 text"));
    }
    for (;;) {
        if (position_ >= buffer_.size() && !Fill()) {
            if (failed_)
                return Fail(error_);
            // A document without any element ends here too, as only a closed root sets
            // rootClosed_.
            if (!rootClosed_)
                return Fail(QStringLiteral("premature end of document"));
            return Token::EndDocument;
        }
        if (buffer_[position_] != '<') {
            size_t end = Find("<", 0);
            if (end == std::string_view::npos) {
                if (failed_)
                    return Fail(error_);
                // Text that runs to the end of the data inside an open element is still handed
                // out; the following call reports the premature end.
                end = buffer_.size() - position_;
            }
            const std::string_view raw(buffer_.data() + position_, end);
            if (open_.empty()) {
                // Outside the root only blanks may stand.
                for (const char c : raw) {
                    if (!IsSpace(c))
                        return Fail(QStringLiteral("text outside the root element"));
                }
                position_ += end;
                continue;
            }
            // Checked now, made a QString only when asked for (Text()): most text between the elements of
            // a worksheet is never read.
            if (!ReferencesResolve(raw))
                return Fail(QStringLiteral("unknown entity reference"));
            rawText_ = raw;
            textIsCdata_ = false;
            textMade_ = false;
            position_ += end;
            return Token::Characters;
        }
        // Markup: its kind is known from its first characters.
        while (buffer_.size() - position_ < 9 && Fill()) {
        }
        const std::string_view rest = std::string_view(buffer_).substr(position_);
        // Processing instructions (the XML declaration among them) and comments are skipped.
        const auto skipped =
            rest.starts_with("<?")     ? std::pair<std::string_view, std::string_view>{"<?", "?>"}
            : rest.starts_with("<!--") ? std::pair<std::string_view, std::string_view>{"<!--", "-->"}
                                       : std::pair<std::string_view, std::string_view>{};
        if (!skipped.first.empty()) {
            // Searching behind the opening keeps the dashes of a comment's start from serving as
            // its end as well. The marks view literals, so a refill in Find() does not harm them.
            const size_t end = Find(skipped.second, skipped.first.size());
            if (end == std::string_view::npos)
                return Fail(QStringLiteral("premature end of document"));
            position_ += end + skipped.second.size();
            continue;
        }
        if (rest.starts_with("<![CDATA[")) {
            // Two bytes of text put the end mark at 9 + 2 = 11; the text is then end - 9 = 2 bytes
            // long and position_ moves on by 14.
            const size_t end = Find("]]>", 9);
            if (end == std::string_view::npos)
                return Fail(QStringLiteral("premature end of document"));
            if (open_.empty())
                return Fail(QStringLiteral("text outside the root element"));
            rawText_ = std::string_view(buffer_.data() + position_ + 9, end - 9);
            textIsCdata_ = true;
            textMade_ = false;
            position_ += end + 3;
            return Token::Characters;
        }
        // Comments and CDATA are handled above, so anything else that begins this way is refused.
        if (rest.starts_with("<!"))
            return Fail(QStringLiteral("document type declaration"));
        if (rest.starts_with("</")) {
            const size_t end = Find(">", 2);
            if (end == std::string_view::npos)
                return Fail(QStringLiteral("premature end of document"));
            return EndTag(end);
        }
        // A start tag ends at the first '>' outside quotes.
        size_t i = 1;
        // A '>' within quotes belongs to a value and must not end the tag. A '<' within quotes
        // passes here, and StartTag() refuses it. The offset i counts from position_, so it
        // survives a refill.
        char quote = 0;
        for (;;) {
            if (position_ + i >= buffer_.size() && !Fill())
                return Fail(failed_ ? error_ : QStringLiteral("premature end of document"));
            const char c = buffer_[position_ + i];
            if (quote != 0) {
                if (c == quote)
                    quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '>') {
                break;
            } else if (c == '<') {
                return Fail(QStringLiteral("'<' inside a tag"));
            }
            ++i;
        }
        return StartTag(i);
    }
}

} // namespace sheet
