// Upper and lower case as the database engines change them, one code point for one: the
// function registered on every SQLite connection (UTF-8) and the search dialogs' typed word
// (UTF-16) must give the same text.

#include "platform/text/case_mapping.h"

#include <QtTest>

class TstCaseMapping : public QObject
{
    Q_OBJECT

private slots:
    void bothFormsAgree_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("upper");
        QTest::addColumn<QString>("lower");
        QTest::newRow("ASCII") << QStringLiteral("Picanha 50% x") << QStringLiteral("PICANHA 50% X")
                               << QStringLiteral("picanha 50% x");
        QTest::newRow("Portuguese") << QStringLiteral("Coração Língua Acém")
                                    << QStringLiteral("CORAÇÃO LÍNGUA ACÉM")
                                    << QStringLiteral("coração língua acém");
        QTest::newRow("Spanish") << QStringLiteral("Añejo ÚBERE") << QStringLiteral("AÑEJO ÚBERE")
                                 << QStringLiteral("añejo úbere");
        // One code point stays one: no SS for ß, which has no capital of its own here.
        QTest::newRow("sharp s") << QStringLiteral("Weißwurst") << QStringLiteral("WEIßWURST")
                                 << QStringLiteral("weißwurst");
        // Mapped into ASCII from two bytes: long s and the Kelvin sign.
        QTest::newRow("into ASCII") << QStringLiteral("ſ\u212A") << QStringLiteral("S\u212A")
                                    << QStringLiteral("ſk");
        QTest::newRow("three bytes") << QStringLiteral("ⓐⒶ") << QStringLiteral("ⒶⒶ") << QStringLiteral("ⓐⓐ");
        QTest::newRow("four bytes") << QStringLiteral("𐐨𐐀 🐄") << QStringLiteral("𐐀𐐀 🐄")
                                    << QStringLiteral("𐐨𐐨 🐄");
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void bothFormsAgree()
    {
        QFETCH(QString, text);
        QFETCH(QString, upper);
        QFETCH(QString, lower);
        QCOMPARE(vorna::text::caseMapped(text, true), upper);
        QCOMPARE(vorna::text::caseMapped(text, false), lower);
        const QByteArray utf8 = text.toUtf8();
        std::string out;
        vorna::text::caseMappedUtf8(utf8.constData(), utf8.size(), true, out);
        QCOMPARE(QString::fromStdString(out), upper);
        vorna::text::caseMappedUtf8(utf8.constData(), utf8.size(), false, out);
        QCOMPARE(QString::fromStdString(out), lower);
    }

    // Bytes that begin no valid sequence pass as they are; the valid text around them changes.
    void brokenUtf8IsKept_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("upper");
        QTest::newRow("stray continuation") << QByteArray("a\x80z") << QByteArray("A\x80Z");
        QTest::newRow("cut short at the end") << QByteArray("a\xC3") << QByteArray("A\xC3");
        QTest::newRow("overlong") << QByteArray("\xC0\xAFq") << QByteArray("\xC0\xAFQ");
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80x") << QByteArray("\xED\xA0\x80X");
        QTest::newRow("lead without its bytes") << QByteArray("\xE2\x82z") << QByteArray("\xE2\x82Z");
    }
    void brokenUtf8IsKept()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, upper);
        std::string out;
        vorna::text::caseMappedUtf8(bytes.constData(), bytes.size(), true, out);
        QCOMPARE(QByteArray::fromStdString(out), upper);
    }
};

QTEST_GUILESS_MAIN(TstCaseMapping)
#include "tst_case_mapping.moc"
