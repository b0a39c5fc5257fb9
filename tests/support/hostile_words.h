#pragma once

#include <QList>
#include <QString>

class QLineEdit;

namespace vorna::testsupport {

// A word an operator could type, paste or scan that would change a statement if it ever became
// part of its text: quotes, comments, statement separators, LIKE wildcards, parameter markers
// and the layer's own macros, NUL and other control characters, very long text, right-to-left
// and other non-ASCII text, and valid box numbers followed by a condition that is always true.
// Each must be read as a value and nothing else.
struct HostileWord
{
    const char* name;
    QString text;

    // Whether the text can reach a command line: it holds no NUL.
    bool fitsAnArgument() const { return !text.contains(QChar(0)); }
};

// The one table, shared by every test that feeds words to a field.
const QList<HostileWord>& hostileWords();

// Puts the word into the line edit as the operator would: typed key by key when a keyboard can
// give every character of it (ASCII as keys, other printable characters as key events with their
// text); otherwise (NUL and other control characters, which a line edit refuses from the
// keyboard, and very long text) set at once, as a paste or a scanner delivers it. The edit gets
// the focus first and its old text is replaced. Returns false when the edit does not hold the
// word afterwards.
bool enterWord(QLineEdit* edit, const QString& word);

// LIKE as the statements use it: "%" any text, "_" any one character, everything else itself,
// case sensitive, no escape character. Characters are UTF-16 code units here, which differs
// from the engines only for characters beyond the first plane.
bool likeMatches(const QString& text, const QString& pattern);

} // namespace vorna::testsupport
