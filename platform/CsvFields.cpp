/*
 * Quotes fields for writing only when they need it, and reads them back through one Reader that
 * both fields() and rows() feed one character at a time. The Reader tracks whether it is inside
 * quotes, whether a quote has just closed, and how much of the field came from inside quotes, so
 * trimming never removes a quoted blank. Only rows() decides where a row ends: it passes line ends
 * to the Reader while quotes are open and otherwise ends the row itself.
 */
#include "platform/CsvFields.h"

namespace csv {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Reads fields character by character; the caller decides where a row ends.
class Reader {
public:
    explicit Reader(const Style& style) : style_(style) {}

    void take(char c)
    {
        // Inside quotes every character except a quote is kept as it is, and kept_ follows the
        // field's length, so endField() never trims anything that stood inside the quotes.
        if (quoted_) {
            if (c == '"') {
                quoted_ = false;
                justClosed_ = true;
            } else {
                field_ += c;
            }
            kept_ = field_.size();
            return;
        }
        if (c == '"') {
            // A quote right after a closing one is a doubled quote inside the field.
            if (justClosed_) field_ += '"';
            quoted_ = true;
            justClosed_ = false;
            fieldQuoted_ = true;
            started_ = true;
            kept_ = field_.size();
            return;
        }
        justClosed_ = false;
        if (c == style_.separator) {
            endField();
            started_ = true;
            return;
        }
        // Blanks are skipped only at the start of a field that has had no quote, and they do not
        // set started_, so with trimBlanks a line of blanks gives no row in rows().
        if (style_.trimBlanks && isBlank(c) && field_.empty() && !fieldQuoted_) return;
        field_ += c;
        started_ = true;
    }

    bool inQuotes() const { return quoted_; }
    bool rowStarted() const { return started_; }

    std::vector<std::string> endRow()
    {
        // The last field is always ended, so fields() of an empty line gives one empty field;
        // clearing quoted_ keeps an unclosed quote from reaching the next row.
        endField();
        std::vector<std::string> row;
        row.swap(row_);
        started_ = false;
        quoted_ = false;
        return row;
    }

private:
    void endField()
    {
        if (style_.trimBlanks) {
            while (field_.size() > kept_ && isBlank(field_.back())) field_.pop_back();
        }
        row_.push_back(std::move(field_));
        field_.clear();
        kept_ = 0;
        justClosed_ = false;
        fieldQuoted_ = false;
    }

    const Style& style_;
    std::vector<std::string> row_;
    std::string field_;
    std::size_t kept_ = 0;  // the field up to here stood inside quotes: never trimmed
    bool quoted_ = false;
    bool justClosed_ = false;
    bool fieldQuoted_ = false;
    bool started_ = false;
};

}  // namespace

std::string field(std::string_view text, const Style& style)
{
    const bool edgeSpace = style.quoteEdgeSpaces && !text.empty() && (text.front() == ' ' || text.back() == ' ');
    // For the text say "hi" the quote forces quoting and the loop doubles each inner quote, giving
    // "say ""hi""".
    const bool quote = edgeSpace || text.find_first_of(std::string{style.separator, '"', '\r', '\n'}) != std::string_view::npos;
    if (!quote) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        // Whether to quote was decided on the original text, so a field whose line ends became
        // spaces is still quoted.
        quoted += style.lineEndsAsSpaces && (c == '\r' || c == '\n') ? ' ' : c;
    }
    return quoted + '"';
}

std::string joined(const std::vector<std::string>& fields, const Style& style)
{
    std::string out;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += style.separator;
        out += field(fields[i], style);
    }
    return out;
}

std::string line(const std::vector<std::string>& fields, const Style& style) { return joined(fields, style) + "\r\n"; }

Fields fields(std::string_view line, const Style& style)
{
    Reader reader(style);
    for (const char c : line) reader.take(c);
    Fields out;
    // Read before endRow(), which clears the quote state.
    out.quoteOpen = reader.inQuotes();
    out.fields = reader.endRow();
    return out;
}

std::vector<std::vector<std::string>> rows(std::string_view text, const Style& style)
{
    std::vector<std::vector<std::string>> out;
    Reader reader(style);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (reader.inQuotes() || (c != '\r' && c != '\n')) {
            reader.take(c);
            continue;
        }
        // CR LF is taken as one row end.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        // A line end with nothing before it still resets the Reader, dropping the single empty
        // field that an empty line would otherwise give.
        if (reader.rowStarted()) out.push_back(reader.endRow());
        else reader.endRow();
    }
    if (reader.rowStarted()) out.push_back(reader.endRow());
    return out;
}

}  // namespace csv
