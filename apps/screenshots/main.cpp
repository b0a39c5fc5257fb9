#include "camera.h"
#include "recording_output.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>

using namespace vorna::screenshots;

// Later screens add their function here.
static const Shot kShots[] = {
    shootSingleForm5,
    shootMessageWindow,
};

int main(int argc, char** argv)
{
    // Pictures are rendered, never shown on a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Saves pictures of the module's windows."));
    options.addHelpOption();
    const QCommandLineOption out(
        QStringLiteral("out"), QStringLiteral("Folder for the PNG files."), QStringLiteral("dir"),
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots")).absolutePath());
    options.addOption(out);
    options.process(app);

    QDir folder(options.value(out));
    if (!folder.mkpath(QStringLiteral("."))) {
        QTextStream(stderr) << "cannot create " << folder.path() << Qt::endl;
        return 1;
    }
    // Windows that sound on show stay silent here.
    vorna::sound::RecordingOutput silence;

    Camera camera(folder);
    for (Shot shot : kShots)
        shot(camera);
    return camera.failed() ? 1 : 0;
}
