#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace vorna::testsupport {

// Sets (or, with no value, removes) one environment variable for the life of the object and
// puts back what was there before, so that one test case's settings never reach the next.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::optional<QString>& value)
        : m_name(name), m_old(qgetenv(name)), m_wasSet(qEnvironmentVariableIsSet(name))
    {
        if (value)
            qputenv(name, value->toUtf8());
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    QByteArray m_old;
    bool m_wasSet;
};

} // namespace vorna::testsupport
