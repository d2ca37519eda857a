/*
 * Tests how DeviceLock::folder picks the folder for its lock and how DeviceLock behaves when no
 * folder was found. Each test builds xdg, run-user and tmp folders under a fresh temporary root
 * and passes their paths to folder. folder tries the runtime folder first, then run-user, then a
 * private korvelonia-<uid> folder under tmp that it makes or accepts. Cases that hand a folder to
 * another user need root and are skipped otherwise. modeOf and ownerOf inspect the result without
 * following links.
 */
#include <QtTest>

#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "session/devicelock.h"

using namespace korv;

namespace {

// lstat, not stat, so a symbolic link reports its own mode rather than its target's; a path that
// cannot be read gives 0, which fails S_ISDIR.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode : 0;
}

// Owner of the path itself, not of a link's target; uid_t(-1) when it cannot be read.
uid_t ownerOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_uid : uid_t(-1);
}

}  // namespace

// The folder of the one-program lock: the same for the window and for korvctl in any
// session of the user, and never one that another user could have prepared.
class TstLockFolder : public QObject {
    Q_OBJECT

private slots:
    void init();

    void runtimeFolderFirstThenRunUser();
    void privateFolderInTmp_data();
    void privateFolderInTmp();
    void noFolderMeansNoLockAndNoWait();

private:
    // Recreated by init before every test function; replacing it removes the previous root and all
    // it holds.
    std::unique_ptr<QTemporaryDir> root;
    QString at(const QString &name) const { return root->filePath(name); }
    // The private folder that folder uses under tmp, named with this process's uid.
    QString own() const { return at(QStringLiteral("tmp/korvelonia-%1").arg(::getuid())); }
};

void TstLockFolder::init()
{
    root = std::make_unique<QTemporaryDir>();
    QVERIFY(root->isValid());
    QVERIFY(QDir(root->path()).mkpath(QStringLiteral("tmp")));
}

void TstLockFolder::runtimeFolderFirstThenRunUser()
{
    QVERIFY(QDir(root->path()).mkpath(QStringLiteral("xdg")));
    QVERIFY(QDir(root->path()).mkpath(QStringLiteral("run-user")));
    QString problem;
    // A runtime folder that exists and belongs to the user is taken first.
    QCOMPARE(DeviceLock::folder(at("xdg"), at("run-user"), at("tmp"), &problem), at("xdg"));
    // Unset, or naming no folder (a session that ended): /run/user/<uid>, as the desktop's.
    QCOMPARE(DeviceLock::folder(QString(), at("run-user"), at("tmp"), &problem), at("run-user"));
    QCOMPARE(DeviceLock::folder(at("gone"), at("run-user"), at("tmp"), &problem), at("run-user"));
    // With an earlier choice usable, nothing is made under tmp and no problem is reported.
    QVERIFY(!QFileInfo::exists(own()));
    QVERIFY(problem.isEmpty());

    if (::getuid() != 0)
        QSKIP("giving a folder to another user needs root");
    // A runtime folder inherited from another user (su without a login) is passed over.
    QCOMPARE(::chown(QFile::encodeName(at("xdg")).constData(), 65534, 65534), 0);
    // Once it belongs to another uid, the runtime folder is passed over for run-user.
    QCOMPARE(DeviceLock::folder(at("xdg"), at("run-user"), at("tmp"), &problem), at("run-user"));
}

void TstLockFolder::privateFolderInTmp_data()
{
    QTest::addColumn<QString>("before");  // what sits at /tmp/korvelonia-<uid> already
    QTest::addColumn<bool>("taken");
    QTest::newRow("nothing: made") << "nothing" << true;
    QTest::newRow("ours, private") << "ours 0700" << true;
    QTest::newRow("ours, open to all: made private") << "ours 0755" << true;
    QTest::newRow("a link to a folder of ours") << "link" << false;
    QTest::newRow("a file") << "file" << false;
    QTest::newRow("another user's folder") << "other" << false;
}

void TstLockFolder::privateFolderInTmp()
{
    QFETCH(QString, before);
    QFETCH(bool, taken);
    const QByteArray name = QFile::encodeName(own());
    if (before.startsWith(QLatin1String("ours")) || before == QLatin1String("other")) {
        // mkdir's mode is reduced by the umask, so chmod then sets the exact mode the row asks
        // for.
        QCOMPARE(::mkdir(name.constData(), 0700), 0);
        QCOMPARE(::chmod(name.constData(), before.endsWith(QLatin1String("0755")) ? 0755 : 0700), 0);
    }
    if (before == QLatin1String("other")) {
        if (::getuid() != 0)
            QSKIP("giving a folder to another user needs root");
        QCOMPARE(::chown(name.constData(), 65534, 65534), 0);
    }
    if (before == QLatin1String("link")) {
        QVERIFY(QDir(root->path()).mkpath(QStringLiteral("elsewhere")));
        // A symbolic link named like the private folder and pointing at a folder of this user; it
        // is still refused.
        QVERIFY(QFile::link(at("elsewhere"), own()));
    }
    if (before == QLatin1String("file")) {
        QFile f(own());
        // An empty file sits at the folder's path.
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    QString problem;
    // The run-user path does not exist, so folder must fall back to tmp.
    const QString folder = DeviceLock::folder(QString(), at("no-run-user"), at("tmp"), &problem);
    if (!taken) {
        QCOMPARE(folder, QString());
        // A refusal gives an empty folder and a problem naming the path.
        QCOMPARE(problem, own() + QStringLiteral(" is not a folder of this user"));
        return;
    }
    QCOMPARE(folder, own());
    QVERIFY(problem.isEmpty());
    QVERIFY(S_ISDIR(modeOf(own())));
    // An existing 0755 folder of ours ends up 0700, the same as a newly made one.
    QCOMPARE(modeOf(own()) & 0777, mode_t(0700));
    QCOMPARE(ownerOf(own()), ::getuid());
}

void TstLockFolder::noFolderMeansNoLockAndNoWait()
{
    // An empty path with a problem text, the form a Place takes when no folder could be used.
    const DeviceLock::Place none{QString(), QStringLiteral("/tmp/korvelonia-0 is not a folder of this user")};
    DeviceLock first(none), second(none);
    QCOMPARE(first.problem(), none.problem);
    // With no path, acquire succeeds without taking anything.
    QVERIFY(first.acquire());
    QVERIFY(second.acquire());  // nothing to hold: neither program waits for the other
    first.release();
    QVERIFY(!first.held());

    // A place that can be used has no problem to report.
    const DeviceLock::Place usable{at("processor.lock"), QString()};
    DeviceLock third(usable), fourth(usable);
    QVERIFY(third.problem().isEmpty());
    QVERIFY(third.acquire());
    // A second lock on the same usable file fails at once instead of waiting, even within this
    // process.
    QVERIFY(!fourth.acquire());
}

QTEST_GUILESS_MAIN(TstLockFolder)
#include "tst_lockfolder.moc"
