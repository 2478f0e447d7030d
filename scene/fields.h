// The data fields of a scene script line: scanned as the C library's
// formatted input reads them, with a default and a warning for each field
// that is missing or is not a number.
#pragma once

#include <string>
#include <string_view>

namespace frontend {
class RecordLines;
}

namespace scene {

// Scanning of data fields the way the C library's sscanf reads "%s", "%d"
// and "%g": any run of white space separates fields, and reading stops at
// the first field that does not fit; every field after it reads as missing.
class FieldScanner {
public:
    explicit FieldScanner(std::string_view text) : rest_(text) {}

    // "%s": a run of characters other than white space.
    bool text(std::string& out);
    // "%d": optional sign and decimal digits, clamped to 32 bits.
    bool integer(int& out);
    // "%g": optional sign, digits with an optional fraction and exponent,
    // clamped to the range of a float.
    bool real(float& out);

    int fieldsRead() const { return fieldsRead_; }
    bool stopped() const { return stopped_; }
    // The field that stopped the reading because it is not a number (empty
    // when reading stopped at the end of the text).
    std::string_view badField() const { return badField_; }
    // The whole word of the number just read when the number is only its
    // beginning ("90.5" read as the integer 90, "0.5x" as 0.5); empty when
    // the number was the whole word.  What follows the number is the next
    // field, as the C library reads it.
    std::string_view cutWord() const { return cutWord_; }

private:
    bool skipSpace();
    void stopAtBadField();
    void noteCutWord(std::size_t numberLength);
    // Takes a number of length bytes at the start of the rest as a field;
    // a length of 0 (no number there) stops the reading.
    bool takeNumber(std::size_t length);

    std::string_view rest_;
    int fieldsRead_ = 0;
    bool stopped_ = false;
    std::string_view badField_;
    std::string_view cutWord_;
};

// Reads the fields of one data line in order.  A field that is missing or
// follows a field that is not a number gets its default; the defaults used
// are reported in one warning for the line (unless the format itself gives
// that default, as for the lookat of a link).
class LineFields {
public:
    LineFields(std::string_view text, frontend::RecordLines& lines) : scan_(text), lines_(lines) {}

    // Each reads the next field into out and says whether it was there.
    bool text(const char* name, std::string& out, bool warnIfMissing = true);
    bool integer(const char* name, int& out, int fallback = 0, bool warnIfMissing = true);
    bool real(const char* name, float& out, float fallback, bool warnIfMissing = true);
    int fieldsRead() const { return scan_.fieldsRead(); }

    // Emits the warning for this line, if any.
    void report();

private:
    // Notes what the scanner found wrong with the number field just read
    // (or not read); returns read.
    bool numberRead(const char* name, bool read);
    void noteBad(const char* name);
    void noteCut(const char* name);
    void note(const char* name, const std::string& value);

    FieldScanner scan_;
    frontend::RecordLines& lines_;
    std::string badName_;
    std::string bad_;
    bool badIsFraction_ = false;  // bad_ is a decimal number where an integer belongs
    std::string defaults_;
};

}  // namespace scene
