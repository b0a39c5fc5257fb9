#pragma once

#include "platform/db/vornadb_export.h"

#include <QString>
#include <QVector>

namespace vorna::db {

class Connection;

// Faults on purpose, for the tests of what a failing database does to everything above the
// layer: the Nth statement from now, on whichever connection runs it, fails with an engine
// error of the plan's choosing, or finds the link to its server gone. The plan counts every
// statement the layer runs from its making (queries, fragments, the statement timeout, the
// statements that set a link made again up) and every read of rows from an open list, and
// fires once; the statements after it run as usual. A plan may go on with further faults
// (then()), each counted from the statement after the one before it fired: a second failure
// while a lost link is being made again.
//
// A plan acts while it lives, one at a time in a process. With none, a statement pays one test
// of a null pointer.
class VORNADB_EXPORT FaultPlan
{
public:
    enum class Fault
    {
        // The statement fails with the given message and native code, as if the engine had
        // refused it; it never reaches the engine, and the connection stays usable.
        FailStatement,
        // The connection's link goes (a server connection is really closed) and the statement
        // fails as a lost link does; the next statement on that connection makes it again.
        LoseConnection,
    };

    // n counts from 1 (the next statement). Throws std::logic_error when a plan is active.
    FaultPlan(Fault fault, int n, const QString& message = {}, const QString& nativeCode = {});
    ~FaultPlan();
    FaultPlan(const FaultPlan&) = delete;
    FaultPlan& operator=(const FaultPlan&) = delete;

    // One more fault: the nth statement after the previous fault fired.
    FaultPlan& then(Fault fault, int n, const QString& message = {}, const QString& nativeCode = {});

    // Every fault of the plan has fired.
    bool fired() const { return m_next >= m_steps.size(); }
    // Statements begun since the plan was made, the faulted one included.
    int statementsSeen() const { return m_seen; }

private:
    friend class Connection;
    // Hidden: read by every statement, without a detour through the library's symbol table.
    Q_DECL_HIDDEN static FaultPlan* s_active;
    Q_DECL_HIDDEN void beforeStatement(Connection& connection);

    struct Step
    {
        Fault fault;
        int at; // statements counted from the one after the previous step fired
        QString message;
        QString nativeCode;
    };
    QVector<Step> m_steps;
    qsizetype m_next = 0; // the step to fire next
    int m_seen = 0;
    int m_sinceLast = 0;
};

} // namespace vorna::db
