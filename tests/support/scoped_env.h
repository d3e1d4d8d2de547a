#pragma once

#include <cstdlib>
#include <optional>
#include <string>

// One environment variable set, or unset, for a scope and put back exactly as
// it was, unset when it was unset: a variable left behind changes every case
// that runs after it in the same binary (an empty TMPDIR breaks lpadmin).
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name), old_(current(name)) {
        ::setenv(name, value.c_str(), 1);
    }
    // Unsets the variable for the scope.
    explicit ScopedEnv(const char* name) : name_(name), old_(current(name)) { ::unsetenv(name); }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_.c_str(), old_->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    static std::optional<std::string> current(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::string name_;
    std::optional<std::string> old_;
};
