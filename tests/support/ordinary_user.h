// Permission cases as an ordinary user, also when the suite runs as root (as it does in CI), for whom
// permissions do not bind: the case runs in a child process that has given up root for the user
// "nobody", in folders handed to that user first.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace zarn::test {

// Runs `check` with an ordinary user's rights and returns what it returned. As an ordinary user it runs
// `check` here; as root it first gives `owned` (folders, with everything in them) to "nobody", then runs
// `check` in a forked child that has become "nobody". False also when the child could not drop root.
inline bool RunAsOrdinaryUser(const std::vector<std::filesystem::path>& owned, const std::function<bool()>& check)
{
    if (geteuid() != 0)
        return check();
    const passwd* nobody = getpwnam("nobody");
    const uid_t uid = nobody ? nobody->pw_uid : 65534;
    const gid_t gid = nobody ? nobody->pw_gid : 65534;
    namespace fs = std::filesystem;
    for (const fs::path& top : owned) {
        if (lchown(top.c_str(), uid, gid) != 0)
            return false;
        for (const auto& entry : fs::recursive_directory_iterator(top))
            if (lchown(entry.path().c_str(), uid, gid) != 0)
                return false;
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || geteuid() == 0)
            _exit(3);
        const bool passed = check();
        std::fflush(nullptr);
        _exit(passed ? 0 : 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace zarn::test
