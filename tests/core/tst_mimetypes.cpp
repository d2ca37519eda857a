/*
 * Checks that the shipped MIME definitions, installed into a temporary data folder, make Qt's MIME
 * database name scene, scene-set and firmware files. Names come from the extension and, for
 * firmware, from the content alone. initTestCase copies the XML into place and points the XDG
 * variables at it before any QMimeDatabase exists. Each data row then asks for the type of a file
 * name together with its leading bytes.
 */
#include <QtTest>

#include <QMimeDatabase>
#include <QTemporaryDir>

// The installed MIME definitions name the scene and firmware files the way a file manager
// sees them: Qt's MIME database reads them from a data folder as it reads the system's.
class TstMimeTypes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void filesAreNamed_data();
    void filesAreNamed();

private:
    QTemporaryDir data_;
};

void TstMimeTypes::initTestCase()
{
    QVERIFY(data_.isValid());
    QVERIFY(QDir(data_.path()).mkpath(QStringLiteral("mime/packages")));
    // KORV_MIME_XML is the definitions file's path given at build time; the copy goes where the
    // database looks for package files.
    QVERIFY(QFile::copy(QStringLiteral(KORV_MIME_XML), data_.filePath(QStringLiteral("mime/packages/korvelonia.xml"))));
    // Read before the database is first used; the system's folders stay for the types it builds on.
    qputenv("XDG_DATA_HOME", data_.filePath(QStringLiteral("home")).toLocal8Bit());
    // The temporary folder comes first, ahead of the system folders that hold the base types.
    qputenv("XDG_DATA_DIRS", (data_.path() + QStringLiteral(":/usr/local/share:/usr/share")).toLocal8Bit());
}

void TstMimeTypes::filesAreNamed_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("comment");
    const QByteArray scene = QByteArray("MKV3.7") + QByteArray(4096 - 6, '\0');
    const QByteArray firmware = QByteArray("MVO") + QByteArray(61, '\x5a');
    QTest::newRow("single scene") << "tuning.QSX7" << scene << "application/x-korvelonia-scene" << "Korvelonia scene";
    // Extension matching ignores case.
    QTest::newRow("lower-case extension") << "tuning.qsx7" << scene << "application/x-korvelonia-scene"
                                          << "Korvelonia scene";
    QTest::newRow("all scenes") << "stored.QAX7" << QByteArray("MKV3.7") + QByteArray(36864 - 6, '\0')
                                << "application/x-korvelonia-scenes" << "Korvelonia scene set";
    QTest::newRow("firmware") << "update.Quorvix" << firmware << "application/x-korvelonia-firmware"
                              << "Korvelonia firmware";
    // With no extension, only the leading bytes can name the file.
    QTest::newRow("firmware by its signature") << "update" << firmware << "application/x-korvelonia-firmware"
                                               << "Korvelonia firmware";
    // Leading bytes unlike the firmware's and no extension fall through to the generic binary
    // type, which has no comment to check.
    QTest::newRow("no signature, no extension") << "update" << QByteArray("MV") + QByteArray(62, '\x01')
                                                << "application/octet-stream" << QString();
}

void TstMimeTypes::filesAreNamed()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, data);
    QFETCH(QString, type);
    QFETCH(QString, comment);
    QMimeDatabase db;
    const QMimeType found = db.mimeTypeForFileNameAndData(fileName, data);
    QCOMPARE(found.name(), type);
    if (!comment.isEmpty())
        QCOMPARE(found.comment(), comment);
}

QTEST_GUILESS_MAIN(TstMimeTypes)
#include "tst_mimetypes.moc"
