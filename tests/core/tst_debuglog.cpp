/*
 * Checks that KORV_DEBUG_LINE writes nothing until logging filter rules enable its category. Once
 * enabled, its text must carry the source line, the handler name, a millisecond timestamp and the
 * value. A message handler collects debug messages into a shared list. init clears that list and
 * installs the handler before each test, and cleanup restores the default handler and clears the
 * rules, so no test sees another's state.
 */
#include <QtTest>

#include <QLoggingCategory>

#include "model/debuglog.h"

namespace {

struct Captured {
    QString category;
    QString text;
};
// Global because a message handler is a plain function with no context argument to carry the list.
QList<Captured> captured;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Only debug messages are kept, with the category name, or an empty string when the context
    // has none.
    if (type == QtDebugMsg)
        captured.append({QString::fromLatin1(context.category ? context.category : ""), text});
}

}  // namespace

// The handlers' debug lines stay quiet unless the logging rules switch them on, and then
// read as they always did.
class TstDebugLog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void offByDefault();
    void rulesSwitchThemOn_data();
    void rulesSwitchThemOn();
};

void TstDebugLog::init()
{
    captured.clear();
    qInstallMessageHandler(capture);
}

void TstDebugLog::cleanup()
{
    qInstallMessageHandler(nullptr);
    QLoggingCategory::setFilterRules(QString());
}

void TstDebugLog::offByDefault()
{
    // Without rules the macro's message never reaches the handler while the plain qDebug does, so
    // a single entry shows the first was filtered out.
    KORV_DEBUG_LINE("CH_Switch", 3);
    qDebug() << "other debug output is not affected";
    QCOMPARE(captured.size(), 1);
    QCOMPARE(captured[0].text, QStringLiteral("other debug output is not affected"));
}

void TstDebugLog::rulesSwitchThemOn_data()
{
    QTest::addColumn<QString>("rules");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("valueText");
    QTest::newRow("integer") << "korvelonia.handlers=true" << 0 << "3";
    QTest::newRow("fraction") << "korvelonia.*=true" << 1 << "0.09";
    QTest::newRow("text") << "korvelonia.handlers.debug=true" << 2 << "\"12 34\"";
}

void TstDebugLog::rulesSwitchThemOn()
{
    QFETCH(QString, rules);
    QFETCH(int, kind);
    QFETCH(QString, valueText);
    QLoggingCategory::setFilterRules(rules);
    int line = 0;
    switch (kind) {
    // __LINE__ is taken on the same source line as the macro, so it must equal the line the
    // message reports; putting the macro on its own line would break the comparison.
    case 0: line = __LINE__; KORV_DEBUG_LINE("CH_Switch", 3); break;
    // 3 * 0.03 is a double and is printed as 0.09; a string value is printed in quotes.
    case 1: line = __LINE__; KORV_DEBUG_LINE("CH_Switch", 3 * 0.03); break;
    default: line = __LINE__; KORV_DEBUG_LINE("CH_Switch", QStringLiteral("12 34")); break;
    }
    QCOMPARE(captured.size(), 1);
    // All three rule forms, the category, a wildcard and the category with .debug, reach the same
    // category.
    QCOMPARE(captured[0].category, QStringLiteral("korvelonia.handlers"));
    const QRegularExpression format(QStringLiteral(
        R"(^\[ \.\.\\MKV-37\(Halverin\)\\veltrano : (\d+) : CH_Switch \d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}:\d{3} \] (.*)$)"));
    const QRegularExpressionMatch match = format.match(captured[0].text);
    QVERIFY2(match.hasMatch(), qPrintable(captured[0].text));
    QCOMPARE(match.captured(1).toInt(), line);
    QCOMPARE(match.captured(2), valueText);
}

QTEST_GUILESS_MAIN(TstDebugLog)
#include "tst_debuglog.moc"
