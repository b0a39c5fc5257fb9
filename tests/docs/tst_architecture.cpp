// docs/architecture.md holds for the code. Its tables of layers are read as they are written (one row
// per folder: what the folder's files may include of ours, and which Qt modules and other
// libraries), and every source file of src/, db/ and apps/ is checked against its row:
// - each quoted include is written from the root of a tree (src/, db/, apps/; tests/, bench/
//   and fuzz/ for their own files) and names exactly one file there;
// - it names a file of the same folder or of a folder (or file) the row allows;
// - each Qt header is of a module the row allows, and each of the other libraries the table
//   names (SQLite, libpq, ODBC) is included only where a row allows it.
// Every folder with sources has a row, and every row's folder exists. Files Qt's build tools
// generate (ui_*.h, *.moc) are not in the tree and are not checked.

#include <QDirIterator>
#include <QFile>
#include <QLibraryInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {

const QString kSource = QStringLiteral(VORNA_SOURCE_DIR);
// The trees a file of the module or its programs is written against, and those that only
// tests, benchmarks and fuzz targets use besides.
const QStringList kModuleRoots{QStringLiteral("src"), QStringLiteral("db"), QStringLiteral("apps")};
const QStringList kOtherRoots{QStringLiteral("tests"), QStringLiteral("bench"), QStringLiteral("fuzz")};

struct Row
{
    QString folder;          // "src/platform/db"
    QStringList mayInclude;  // folders or files: "src/platform/text", "src/platform/widgets/grid_texts.h"
    QSet<QString> libraries; // "QtCore", "sqlite3.h"
};

QStringList backticked(const QString& cell)
{
    static const QRegularExpression quoted(QStringLiteral("`([^`]+)`"));
    QStringList found;
    for (auto it = quoted.globalMatch(cell); it.hasNext();)
        found << it.next().captured(1);
    return found;
}

// The rows of every table whose titles include "Folder", "May include" and "Qt and other
// libraries".
QList<Row> readTable(QString* error)
{
    QFile doc(kSource + QStringLiteral("/docs/architecture.md"));
    if (!doc.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read docs/architecture.md");
        return {};
    }
    QList<Row> rows;
    int folderAt = -1, includeAt = -1, librariesAt = -1;
    for (const QString& line : QString::fromUtf8(doc.readAll()).split(u'\n')) {
        if (!line.startsWith(u'|')) {
            folderAt = includeAt = librariesAt = -1;
            continue;
        }
        const QStringList cells = line.mid(1, line.size() - (line.endsWith(u'|') ? 2 : 1)).split(u'|');
        if (folderAt < 0) {
            for (qsizetype i = 0; i < cells.size(); ++i) {
                const QString title = cells.at(i).trimmed();
                if (title == QLatin1String("Folder"))
                    folderAt = int(i);
                else if (title == QLatin1String("May include"))
                    includeAt = int(i);
                else if (title == QLatin1String("Qt and other libraries"))
                    librariesAt = int(i);
            }
            if (includeAt < 0 || librariesAt < 0)
                folderAt = -1;
            continue;
        }
        if (cells.value(folderAt).trimmed().startsWith(QLatin1String("---")))
            continue;
        const QStringList folder = backticked(cells.value(folderAt));
        if (folder.size() != 1) {
            *error = QStringLiteral("a row of the layer table names no single folder: %1").arg(line);
            return {};
        }
        const QStringList libraries = backticked(cells.value(librariesAt));
        rows << Row{folder.first(), backticked(cells.value(includeAt)), {libraries.begin(), libraries.end()}};
    }
    if (rows.isEmpty())
        *error = QStringLiteral("docs/architecture.md has no table with the titles Folder, May include and "
                                "Qt and other libraries");
    return rows;
}

// The row of the deepest folder holding the path.
const Row* rowOf(const QList<Row>& rows, const QString& path)
{
    const Row* best = nullptr;
    for (const Row& r : rows)
        if (path.startsWith(r.folder + u'/') && (!best || r.folder.size() > best->folder.size()))
            best = &r;
    return best;
}

bool isSource(const QString& path)
{
    return path.endsWith(QLatin1String(".h")) || path.endsWith(QLatin1String(".cpp")) ||
           path.endsWith(QLatin1String(".c"));
}

QStringList sourcesUnder(const QString& root)
{
    QStringList files;
    QDirIterator it(kSource + u'/' + root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next().mid(kSource.size() + 1);
        if (isSource(path) && !path.contains(QLatin1String("/corpus/")))
            files << path;
    }
    files.sort();
    return files;
}

struct Include
{
    int line;
    QString name;
    bool quoted;
};

QList<Include> includesOf(const QString& path)
{
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])"));
    QFile file(kSource + u'/' + path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QList<Include> found;
    int number = 0;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        ++number;
        const auto m = include.match(line);
        if (m.hasMatch())
            found << Include{number, m.captured(2), m.captured(1) == QLatin1String("\"")};
    }
    return found;
}

bool generated(const QString& name)
{
    const QString file = name.section(u'/', -1);
    return file.startsWith(QLatin1String("ui_")) || file.endsWith(QLatin1String(".moc"));
}

// The Qt module a header belongs to, from Qt's own headers folder; empty when none has it.
QString qtModule(const QString& header)
{
    static const QString headers = QLibraryInfo::path(QLibraryInfo::HeadersPath);
    static const QStringList modules =
        QDir(headers).entryList({QStringLiteral("Qt*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    if (header.contains(u'/')) {
        const QString module = header.section(u'/', 0, 0);
        return modules.contains(module) ? module : QString();
    }
    for (const QString& module : modules)
        if (QFile::exists(headers + u'/' + module + u'/' + header))
            return module;
    return {};
}

// The files a quoted include names, from each tree's root.
QStringList resolve(const QString& name)
{
    QStringList found;
    for (const QString& root : kModuleRoots + kOtherRoots)
        if (QFileInfo(kSource + u'/' + root + u'/' + name).isFile())
            found << root + u'/' + name;
    return found;
}

bool allows(const Row& row, const QString& target)
{
    if (target.startsWith(row.folder + u'/'))
        return true;
    for (const QString& entry : row.mayInclude)
        if (target == entry || target.startsWith(entry + u'/'))
            return true;
    return false;
}

} // namespace

class TstArchitecture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        m_rows = readTable(&error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        for (const Row& r : m_rows) {
            m_policed.unite(QSet<QString>(r.libraries.begin(), r.libraries.end()));
            QVERIFY2(
                QFileInfo(kSource + u'/' + r.folder).isDir(),
                qPrintable(QStringLiteral("the layer table names %1, which is no folder").arg(r.folder)));
            for (const QString& entry : r.mayInclude)
                QVERIFY2(
                    QFileInfo::exists(kSource + u'/' + entry),
                    qPrintable(
                        QStringLiteral("%1's row allows %2, which does not exist").arg(r.folder, entry)));
        }
        // Qt modules are told by Qt's headers; the table's other names are headers.
        for (auto it = m_policed.begin(); it != m_policed.end();)
            it = it->startsWith(QLatin1String("Qt")) ? m_policed.erase(it) : std::next(it);
        QVERIFY2(QFileInfo(QLibraryInfo::path(QLibraryInfo::HeadersPath) + QStringLiteral("/QtCore")).isDir(),
                 "Qt's headers are not where Qt says");
    }

    void everyFolderHasARow()
    {
        QStringList missing;
        for (const QString& root : kModuleRoots)
            for (const QString& path : sourcesUnder(root))
                if (!rowOf(m_rows, path) && !missing.contains(path.section(u'/', 0, -2)))
                    missing << path.section(u'/', 0, -2);
        QVERIFY2(missing.isEmpty(),
                 qPrintable(QStringLiteral("folders with no row in the layer table: ") + missing.join(u' ')));
    }

    // Every quoted include of every tree is written from a root and names exactly one file.
    void includesFromOneRoot()
    {
        QStringList wrong;
        for (const QString& tree : kModuleRoots + kOtherRoots)
            for (const QString& path : sourcesUnder(tree))
                for (const Include& inc : includesOf(path)) {
                    if (!inc.quoted || generated(inc.name))
                        continue;
                    const QStringList found = resolve(inc.name);
                    if (found.size() != 1)
                        wrong << QStringLiteral("%1:%2: \"%3\" names %4")
                                     .arg(path)
                                     .arg(inc.line)
                                     .arg(inc.name, found.isEmpty() ? QStringLiteral("no file from a root")
                                                                    : found.join(QStringLiteral(" and ")));
                }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // Each file includes only what its row allows.
    void includesFollowTheLayers()
    {
        QStringList wrong;
        for (const QString& root : kModuleRoots)
            for (const QString& path : sourcesUnder(root)) {
                const Row* row = rowOf(m_rows, path);
                if (!row)
                    continue; // everyFolderHasARow says so
                for (const Include& inc : includesOf(path)) {
                    const QString where = QStringLiteral("%1:%2: %3 ").arg(path).arg(inc.line).arg(inc.name);
                    if (inc.quoted) {
                        if (generated(inc.name))
                            continue;
                        const QStringList found = resolve(inc.name);
                        if (found.size() != 1)
                            continue; // includesFromOneRoot says so
                        const QString target = found.first();
                        if (!kModuleRoots.contains(target.section(u'/', 0, 0)))
                            wrong << where +
                                         QStringLiteral("is code of the tests, benchmarks or fuzz targets");
                        else if (!allows(*row, target))
                            wrong << where +
                                         QStringLiteral("is not among what %1 may include").arg(row->folder);
                        continue;
                    }
                    const QString module = qtModule(inc.name);
                    if (!module.isEmpty() && !row->libraries.contains(module))
                        wrong << where + QStringLiteral("is of %1, which %2 may not use")
                                             .arg(module, row->folder);
                    else if (module.isEmpty() && m_policed.contains(inc.name) &&
                             !row->libraries.contains(inc.name))
                        wrong << where + QStringLiteral("is a library %1 may not use").arg(row->folder);
                }
            }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

private:
    QList<Row> m_rows;
    QSet<QString> m_policed; // the headers of libraries other than Qt that the table names
};

QTEST_GUILESS_MAIN(TstArchitecture)
#include "tst_architecture.moc"
