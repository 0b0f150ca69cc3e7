// A folder the program may not write into, even when the tests run as root:
// root ignores the folder's mode, so the write is then made as "nobody".
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace logtest {

class ReadOnlyFolder {
public:
    // `parent` must exist; the folder is made inside it.
    explicit ReadOnlyFolder(const QString& parent) : path_(parent + QStringLiteral("/readonly"))
    {
        QDir().mkpath(path_);
        ::chmod(QFile::encodeName(parent).constData(), 0755);
    }
    ~ReadOnlyFolder() { ::chmod(QFile::encodeName(path_).constData(), 0755); }

    const QString& path() const { return path_; }
    QString file(const QString& name) const { return path_ + QLatin1Char('/') + name; }
    // From now on nobody may add a file here.
    void seal() { ::chmod(QFile::encodeName(path_).constData(), 0555); }

    // Runs `write` as a user the folder's mode applies to.
    template <typename Write>
    auto asUnprivileged(Write write)
    {
        bool root = ::geteuid() == 0;
        if (root && ::seteuid(kNobody) != 0) root = false;
        auto result = write();
        if (root && ::seteuid(0) != 0) std::abort();
        return result;
    }

private:
    static constexpr uid_t kNobody = 65534;
    QString path_;
};

}  // namespace logtest
