#pragma once
// Runs a test body in a forked child process. The metamodel singleton and the
// meta registry are process-wide, so a test that needs a process in which the
// metamodel was never built (or that leaves the registry in a state no other
// test should see) runs its body here. The child's failures are printed by
// GoogleTest as they happen; the parent fails when the child did.

#include <gtest/gtest.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
#include <iostream>

namespace vel_expected {

inline void runInChildProcess(std::function<void()> const& body)
{
    std::fflush(nullptr);
    pid_t const pid = fork();
    ASSERT_NE(pid, -1) << "fork failed";
    if (pid == 0) {
        int code = 0;
        try {
            body();
            code = ::testing::Test::HasFailure() ? 1 : 0;
        } catch (std::exception const& e) {
            std::cerr << "unexpected exception in the child: " << e.what() << std::endl;
            code = 2;
        } catch (...) {
            std::cerr << "unexpected exception in the child" << std::endl;
            code = 2;
        }
        std::fflush(nullptr);
        // exit, not _exit: leak checking runs at exit when it is enabled.
        std::exit(code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's checks failed (its output is above)";
}

} // namespace vel_expected
