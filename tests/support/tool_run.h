#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace vorna::testsupport {

// What a program run to its end left: its exit status (-1 when it crashed or never finished),
// its standard output as bytes and its standard error as text.
struct ToolRun
{
    int exitCode = -1;
    QByteArray out;
    QString err;

    QString outText() const { return QString::fromUtf8(out); }
    // Whether a line of the error output starts with the text (Qt may print notices first).
    bool errorLineStartsWith(const QString& text) const;
};

// Runs the program with those arguments and that environment, waiting at most two minutes; a
// program still running then is killed and reported as "did not finish".
ToolRun runTool(const QString& program, const QStringList& arguments,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

} // namespace vorna::testsupport
