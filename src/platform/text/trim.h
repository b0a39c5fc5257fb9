#pragma once

#include <QString>

namespace vorna::text {

// The suite's trim: every character of code 32 or below (blanks, line breaks, control codes) at
// both ends goes; inner ones stay. QString::trimmed() differs: it keeps control codes such as
// NUL or ESC, which worn scanners send around a read, and removes Unicode spaces.
inline QString trimControl(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

} // namespace vorna::text
