#include <QtTest>
#include "testsupport.h"

// The programs and data files the other tests rely on are where they expect them.
class tst_build : public QObject
{
    Q_OBJECT
private slots:
    void programsAndDataFilesBuilt_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("command-line program") << QStringLiteral("tavu-cli");
        QTest::newRow("book template") << QStringLiteral("template.zip");
        QTest::newRow("empty user style sheet") << QStringLiteral("user.css");
    }
    void programsAndDataFilesBuilt()
    {
        QFETCH(QString, file);
        QVERIFY2(QFileInfo::exists(TestSupport::binDir() + "/" + file), qPrintable(file));
    }
};

QTEST_GUILESS_MAIN(tst_build)
#include "tst_build.moc"
