// Each translation keeps what the program relies on in its source text: the same placeholders
// (%1, %2) that the code fills in, an access key (&) exactly where the source has one, the
// blanks at its ends that a message is joined with, and line breaks as many as the source's.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

namespace {

struct Message
{
    QString file, context, source, translation;
};

QList<Message> readMessages(const QString& path)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message current;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            current = {QFileInfo(path).fileName(), context, xml.readElementText(), {}};
        } else if (xml.name() == QLatin1String("translation")) {
            current.translation = xml.readElementText();
            messages << current;
        }
    }
    return messages;
}

QStringList placeholders(const QString& text)
{
    static const QRegularExpression marker(QStringLiteral("%\\d+"));
    QStringList found;
    for (auto it = marker.globalMatch(text); it.hasNext();)
        found << it.next().captured();
    found.sort();
    return found;
}

// The single ampersands: each one makes the next letter an access key ("&&" is a plain "&").
int accessKeys(const QString& text)
{
    return int(QString(text).remove(QStringLiteral("&&")).count(u'&'));
}

QString leadingBlanks(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(n).isSpace())
        ++n;
    return text.left(n);
}

QString trailingBlanks(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && text.at(text.size() - 1 - n).isSpace())
        ++n;
    return text.right(n);
}

} // namespace

class TstTranslationFiles : public QObject
{
    Q_OBJECT

private slots:
    void translationKeepsWhatTheCodeNeeds_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("translation");
        const QDir dir(QStringLiteral(VORNA_TS_DIR));
        const QStringList files = dir.entryList({QStringLiteral("*.ts")}, QDir::Files, QDir::Name);
        QCOMPARE(files,
                 (QStringList{QStringLiteral("vorna_label_en.ts"), QStringLiteral("vorna_label_es.ts")}));
        for (const QString& name : files) {
            const QList<Message> messages = readMessages(dir.filePath(name));
            QVERIFY2(messages.size() > 100, qPrintable(name));
            for (const Message& m : messages)
                QTest::addRow("%s %s \"%s\"", qPrintable(m.file), qPrintable(m.context), qPrintable(m.source))
                    << m.source << m.translation;
        }
    }
    void translationKeepsWhatTheCodeNeeds()
    {
        QFETCH(QString, source);
        QFETCH(QString, translation);
        QVERIFY(!translation.isEmpty());
        QCOMPARE(placeholders(translation), placeholders(source));
        QCOMPARE(accessKeys(translation), accessKeys(source));
        QCOMPARE(leadingBlanks(translation), leadingBlanks(source));
        QCOMPARE(trailingBlanks(translation), trailingBlanks(source));
        QCOMPARE(translation.count(u'\n'), source.count(u'\n'));
    }
};

QTEST_GUILESS_MAIN(TstTranslationFiles)
#include "tst_translation_files.moc"
