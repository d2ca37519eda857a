#include <QtTest>

#include <QPushButton>
#include <QTemporaryDir>

#include "session/devicelock.h"
#include "ui/uifixture.h"

using namespace korv;
using namespace korv::test;

// The window and korvctl take one lock while they talk to the processor: while
// another program holds it, the window stays offline and sends nothing.
class TstDeviceLock : public QObject {
    Q_OBJECT

private slots:
    void windowStaysOfflineUntilTheLockIsFree();
};

void TstDeviceLock::windowStaysOfflineUntilTheLockIsFree()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("processor.lock"));
    DeviceLock other(path), mine(path);
    QVERIFY(other.acquire());

    WindowFixture f;
    f.window->session().setGate(&mine);
    QVERIFY(!f.goOnline());
    f.tick(5);
    QVERIFY(f.device.receivedFrames().empty());
    QCOMPARE(f.device.openCount(), 0);
    QCOMPARE(f.ui().BT_CONNECT->text(), QStringLiteral("已断开"));
    QVERIFY(f.seam.notices.isEmpty());  // no message box: the window just waits

    other.release();
    f.link().TryConnect(true);
    QVERIFY(f.goOnline());
    QVERIFY(mine.held());
    QCOMPARE(f.ui().BT_CONNECT->text(), QStringLiteral("已连接"));
    QVERIFY(f.imagesAgree());
}

QTEST_MAIN(TstDeviceLock)
#include "tst_devicelock.moc"
