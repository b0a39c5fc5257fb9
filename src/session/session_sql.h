#pragma once

#include "platform/db/dialect.h"
#include "platform/db/query.h"

#include <functional>

namespace vorna::session {

// The dialect of the database a query is bound to (connecting it when it holds no connection).
const vorna::db::Dialect& dialectOf(const vorna::db::Query& q);

// Runs, in order, each statement of an engine fragment on the query. bind sets the values of
// each statement's parameters before it runs (the query's paramNames() tell which it has).
void execFragment(vorna::db::Query& q, vorna::db::Fragment f,
                  const std::function<void(vorna::db::Query&)>& bind = {});

// Opens the fragment's row: runs any statements before the last one, then opens the last.
void openFragment(vorna::db::Query& q, vorna::db::Fragment f);

} // namespace vorna::session
