/*
 * Runs a program to its end, or kills it at the time limit, and gathers its exit code and both
 * outputs into one value for a test to check.
 */
#include "support/tool_run.h"

#include <QProcess>

namespace vorna::testsupport {

bool ToolRun::errorLineStartsWith(const QString& text) const
{
    for (const QString& line : err.split(u'\n'))
        if (line.startsWith(text))
            return true;
    return false;
}

ToolRun runTool(const QString& program, const QStringList& arguments, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    ToolRun r;
    if (!p.waitForFinished(120000)) {
        // Output read so far is dropped, and exitCode keeps its initial -1.
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("did not finish");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace vorna::testsupport
