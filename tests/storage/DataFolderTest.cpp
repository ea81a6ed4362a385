// The default writable directory: the folder the application names, in the
// user's data directory as the XDG rules find it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/storage/FileUtils.h"

namespace {

// Sets or clears an environment variable and puts it back afterwards.
class EnvVar {
public:
    explicit EnvVar(const char* name) : name_(name)
    {
        if (const char* value = std::getenv(name)) saved_ = value;
    }
    ~EnvVar()
    {
        if (saved_) ::setenv(name_, saved_->c_str(), 1);
        else ::unsetenv(name_);
    }
    void set(const char* value)
    {
        if (value) ::setenv(name_, value, 1);
        else ::unsetenv(name_);
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(DataFolderTest, TheDefaultIsTheApplicationsFolderInTheUsersDataDirectory)
{
    const struct {
        const char* folder;
        const char* dataHome;
        const char* home;
        std::string expected;
    } cases[] = {
        {"sablewick", "/data", "/home/p", "/data/sablewick/"},
        {"sablewick", "/data/", "/home/p", "/data/sablewick/"},
        {"other", "", "/home/p", "/home/p/.local/share/other/"},
        {"sablewick", nullptr, "/home/p/", "/home/p/.local/share/sablewick/"},
        {"sablewick", nullptr, nullptr, "/tmp/sablewick/"},
        // No application named one: no default, rather than the engine guessing a name.
        {"", "/data", "/home/p", ""},
    };
    EnvVar dataHome("XDG_DATA_HOME"), home("HOME");
    for (const auto& c : cases) {
        dataHome.set(c.dataHome);
        home.set(c.home);
        eng::FileUtils::setDataFolderName(c.folder);
        EXPECT_EQ(eng::FileUtils::defaultWritablePath(), c.expected) << c.folder << " " << (c.dataHome ? c.dataHome : "-");
    }
    eng::FileUtils::setDataFolderName("");
}

}  // namespace
