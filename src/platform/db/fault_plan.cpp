#include "fault_plan.h"

#include "connection.h"
#include "db_error.h"

#include <stdexcept>

namespace vorna::db {

FaultPlan* FaultPlan::s_active = nullptr;

FaultPlan::FaultPlan(Fault fault, int n, const QString& message, const QString& nativeCode)
    : m_fault(fault), m_at(n), m_message(message), m_nativeCode(nativeCode)
{
    if (n < 1)
        throw std::logic_error("A fault plan counts statements from 1");
    if (s_active)
        throw std::logic_error("Another fault plan is active");
    s_active = this;
}

FaultPlan::~FaultPlan()
{
    if (s_active == this)
        s_active = nullptr;
}

void FaultPlan::beforeStatement(Connection& connection)
{
    if (++m_seen != m_at || m_fired)
        return;
    m_fired = true;
    if (m_fault == Fault::FailStatement)
        throw DbError(m_message, m_nativeCode);
    connection.loseLink();
}

} // namespace vorna::db
