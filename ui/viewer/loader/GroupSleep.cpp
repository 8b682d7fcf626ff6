#include "GroupSleep.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A small file of /proc, whole; empty when it cannot be read.
std::string readSmall(const char *path)
{
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    char buffer[1024];
    const ssize_t size = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    return size > 0 ? std::string(buffer, size_t(size)) : std::string();
}

// The fields of a stat line after the command's name, which may hold spaces and parentheses.
const char *afterName(const std::string &stat)
{
    const size_t end = stat.rfind(')');
    return end == std::string::npos || end + 2 >= stat.size() ? nullptr : stat.c_str() + end + 2;
}

// Calls `each` with the numeric names in `folder`, a folder of /proc.
template <typename Each> void forEachNumber(const char *folder, Each each)
{
    DIR *entries = opendir(folder);
    if (!entries)
        return;
    while (const dirent *entry = readdir(entries)) {
        char *end = nullptr;
        const long number = std::strtol(entry->d_name, &end, 10);
        if (number > 0 && *end == '\0')
            each(number);
    }
    closedir(entries);
}

} // namespace

GroupSleep::GroupSleep(pid_t group)
    : m_group(group)
    , m_last(activity())
{
    m_since.start();
}

std::chrono::milliseconds GroupSleep::asleep()
{
    // Often enough to tell sleep from work, seldom enough to cost nothing.
    const qint64 elapsed = m_since.nsecsElapsed();
    if (elapsed < 50'000'000)
        return std::chrono::milliseconds(m_asleepNs / 1000000);
    m_since.start();
    const Activity now = activity();
    const qint64 busy = now.busyNs - m_last.busyNs;
    // A thread or process that ended takes its time with it: that interval was no sleep either.
    const bool working
        = now.inDisk || now.readBytes != m_last.readBytes || now.processes != m_last.processes || busy < 0;
    if (!working)
        m_asleepNs += std::max<qint64>(0, elapsed - busy);
    m_last = now;
    return std::chrono::milliseconds(m_asleepNs / 1000000);
}

GroupSleep::Activity GroupSleep::activity() const
{
    Activity found;
    addProcess(m_group, found);
    return found;
}

void GroupSleep::addProcess(long pid, Activity &found) const
{
    char path[96];
    std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
    const std::string stat = readSmall(path);
    const char *fields = afterName(stat);
    char state = 0;
    long parent = 0;
    long group = 0;
    if (!fields || std::sscanf(fields, "%c %ld %ld", &state, &parent, &group) != 3 || group != m_group || state == 'Z')
        return;
    ++found.processes;
    std::snprintf(path, sizeof path, "/proc/%ld/io", pid);
    const std::string io = readSmall(path);
    if (const size_t at = io.find("\nread_bytes: "); at != std::string::npos)
        found.readBytes += std::strtoll(io.c_str() + at + 13, nullptr, 10);
    std::snprintf(path, sizeof path, "/proc/%ld/task", pid);
    forEachNumber(path, [&](long thread) {
        std::snprintf(path, sizeof path, "/proc/%ld/task/%ld/schedstat", pid, thread);
        long long ran = 0;
        long long waited = 0;
        if (std::sscanf(readSmall(path).c_str(), "%lld %lld", &ran, &waited) == 2)
            found.busyNs += ran + waited;
        std::snprintf(path, sizeof path, "/proc/%ld/task/%ld/stat", pid, thread);
        const std::string threadStat = readSmall(path);
        if (const char *threadFields = afterName(threadStat); threadFields && *threadFields == 'D')
            found.inDisk = true;
        // The processes it started, as far as they stay in the group.
        std::snprintf(path, sizeof path, "/proc/%ld/task/%ld/children", pid, thread);
        const std::string children = readSmall(path);
        const char *at = children.c_str();
        char *end = nullptr;
        for (long child = std::strtol(at, &end, 10); end != at; child = std::strtol(at, &end, 10)) {
            at = end;
            addProcess(child, found);
        }
    });
}
