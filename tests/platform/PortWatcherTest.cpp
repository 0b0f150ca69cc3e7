#include "platform/PortNames.h"
#include "platform/PortWatcher.h"
#include "PortsFolder.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <pty.h>
#include <unistd.h>

namespace {

bool present(int port)
{
    const auto ports = platform::presentPorts();
    return std::find(ports.begin(), ports.end(), port) != ports.end();
}

// Waits (bounded) for the watcher's next notice; returns the milliseconds it took, or -1.
qint64 nextNotice(QSignalSpy& spy, int boundMs = 1000)
{
    QElapsedTimer clock;
    clock.start();
    const int before = spy.count();
    while (spy.count() == before && clock.elapsed() < boundMs) spy.wait(boundMs - static_cast<int>(clock.elapsed()));
    return spy.count() > before ? clock.elapsed() : -1;
}

TEST(PortWatcher, LinksAddedAndRemovedAreNoticedWithinASecond)
{
    testsupport::PortsFolder folder;
    const auto target = folder.dir.write("dev/ttyFAKE0", "");
    platform::PortWatcher watcher;
    QSignalSpy spy(&watcher, &platform::PortWatcher::portsChanged);

    ASSERT_TRUE(folder.link(12, target));
    const qint64 added = nextNotice(spy);
    EXPECT_GE(added, 0) << "no notice of an added link";
    EXPECT_TRUE(present(12));

    ASSERT_TRUE(folder.unlink(12));
    const qint64 removed = nextNotice(spy);
    EXPECT_GE(removed, 0) << "no notice of a removed link";
    EXPECT_FALSE(present(12));
    std::printf("[ measured ] device notices %s; link added noticed after %lld ms, removed after %lld ms\n",
                watcher.HasDeviceNotices() ? "on" : "off (polling)",
                static_cast<long long>(added), static_cast<long long>(removed));
}

TEST(PortWatcher, APseudoTerminalClosingBehindItsLinkIsNoticed)
{
    testsupport::PortsFolder folder;
    int master = -1;
    int slave = -1;
    ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    const std::string terminal = ::ptsname(master);
    ASSERT_TRUE(folder.link(20, terminal));
    platform::PortWatcher watcher;
    QSignalSpy spy(&watcher, &platform::PortWatcher::portsChanged);
    EXPECT_TRUE(present(20));

    // The simulator ends: its terminal goes, the link stays and now leads nowhere.
    ::close(slave);
    ::close(master);
    const qint64 noticed = nextNotice(spy, 3000);
    // A test running beside this one may have been given the same terminal
    // number meanwhile; then the link leads somewhere again.
    if (::access(terminal.c_str(), F_OK) == 0) GTEST_SKIP() << terminal << " was handed out again meanwhile";
    EXPECT_GE(noticed, 0);
    EXPECT_FALSE(present(20));
}

TEST(PortWatcher, AFolderCreatedLaterIsWatchedToo)
{
    testsupport::TempDir root;
    const std::string ports = root.file("ports");
    ::setenv("SETWRIGHT_PORTS_DIR", ports.c_str(), 1);
    platform::PortWatcher watcher;
    QSignalSpy spy(&watcher, &platform::PortWatcher::portsChanged);
    const auto target = root.write("dev/ttyFAKE1", "");
    ASSERT_EQ(::mkdir(ports.c_str(), 0755), 0);
    ASSERT_EQ(::symlink(target.c_str(), (ports + "/COM30").c_str()), 0);
    // The folder's creation comes first; the link may come with it or as a second notice.
    QElapsedTimer clock;
    clock.start();
    while (!present(30) || spy.isEmpty()) {
        if (clock.elapsed() > 1500) break;
        spy.wait(100);
    }
    EXPECT_FALSE(spy.isEmpty());
    EXPECT_TRUE(present(30));
    ::unsetenv("SETWRIGHT_PORTS_DIR");
}

}  // namespace
