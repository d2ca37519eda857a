/*
 * Checks that passwordBytes accepts only texts of exactly eight characters and turns each into one
 * byte, keeping Latin-1 characters and writing '?' for any other character. An empty expected
 * value marks a refused text.
 */
#include <QtTest>

#include "model/password.h"

using namespace korv;

class TstPassword : public QObject {
    Q_OBJECT
private slots:
    void bytes_data();
    void bytes();
};

void TstPassword::bytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");  // empty: refused
    QTest::newRow("eight digits") << "12345678" << QByteArray("12345678");
    QTest::newRow("eight letters") << "abcdefgh" << QByteArray("abcdefgh");
    QTest::newRow("seven") << "1234567" << QByteArray();
    QTest::newRow("nine") << "123456789" << QByteArray();
    QTest::newRow("empty") << "" << QByteArray();
    QTest::newRow("latin-1 kept") << QString::fromUtf8("abcdefgé") << QByteArray("abcdefg\xe9");
    // Each of the two Chinese characters becomes one '?', so the result is still eight bytes.
    QTest::newRow("others become ?") << QString::fromUtf8("密码abcdef") << QByteArray("??abcdef");
}

void TstPassword::bytes()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    const std::optional<PasswordBytes> bytes = passwordBytes(text);
    // A result must exist exactly when an expected value is given, so a refused text shows up as
    // an empty optional.
    QCOMPARE(bytes.has_value(), !expected.isEmpty());
    // All kPasswordSize bytes are compared, so a wrong length or a wrong byte both fail.
    if (bytes)
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(bytes->data()), kPasswordSize), expected);
}

QTEST_APPLESS_MAIN(TstPassword)
#include "tst_password.moc"
