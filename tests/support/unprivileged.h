#pragma once

// Tests run as root, and root ignores permission bits: a test of what an ordinary user meets
// runs its body in a forked child that has become the user "nobody". The parent is not changed.

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vazere::test {

struct Account {
    uid_t uid = 0;
    gid_t gid = 0;
};

// The user "nobody". Looked up before forking: the lookup is not safe in the child of a
// threaded program.
std::optional<Account> nobody_account();

// Gives up root for `account`, supplementary groups included. Async-signal-safe, for a forked
// child.
bool become(const Account& account);

// Runs `body` in a forked child after `prepare` succeeded there, and returns what `body`
// returned, or nothing when the child could not be prepared or did not end normally.
std::optional<std::string> run_in_child(const std::function<bool()>& prepare,
                                        const std::function<std::string()>& body);

// Runs `body` as "nobody" and returns what it returned, or nothing when privileges could not be
// dropped or the child did not end normally.
std::optional<std::string> run_unprivileged(const std::function<std::string()>& body);

// Runs `body` as "nobody" and returns its exit status (body's value, 0 to 254), or -1 when
// privileges could not be dropped or the child did not end normally.
int run_unprivileged_status(const std::function<int()>& body);

} // namespace vazere::test
