/*
 * Counts the statements run under the active plan and, when a step's count is reached, throws the
 * planned error or makes the connection lose its link.
 */
#include "platform/db/fault_plan.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include <stdexcept>

namespace vorna::db {

FaultPlan* FaultPlan::s_active = nullptr;

FaultPlan::FaultPlan(Fault fault, int n, const QString& message, const QString& nativeCode)
{
    if (s_active)
        throw std::logic_error("Another fault plan is active");
    // Runs before the plan is registered: if it throws, no destructor follows to clear s_active.
    then(fault, n, message, nativeCode);
    s_active = this;
}

FaultPlan::~FaultPlan()
{
    if (s_active == this)
        s_active = nullptr;
}

FaultPlan& FaultPlan::then(Fault fault, int n, const QString& message, const QString& nativeCode)
{
    if (n < 1)
        throw std::logic_error("A fault plan counts statements from 1");
    m_steps.append({fault, n, message, nativeCode});
    return *this;
}

void FaultPlan::beforeStatement(Connection& connection)
{
    ++m_seen;
    // Steps at 2 and then 1 fire on the second and third statements.
    if (m_next >= m_steps.size() || ++m_sinceLast != m_steps.at(m_next).at)
        return;
    // The plan advances before the fault is raised, so the next count starts afresh even after a
    // throw.
    const Step step = m_steps.at(m_next++);
    m_sinceLast = 0;
    if (step.fault == Fault::FailStatement)
        throw DbError(step.message, step.nativeCode);
    connection.loseLink();
}

} // namespace vorna::db
