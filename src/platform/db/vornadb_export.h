/*
 * Exports marked symbols where VORNADB_LIBRARY is defined, and imports them elsewhere.
 */
#pragma once

#include <QtCore/qglobal.h>

#if defined(VORNADB_LIBRARY)
#define VORNADB_EXPORT Q_DECL_EXPORT
#else
#define VORNADB_EXPORT Q_DECL_IMPORT
#endif
