#pragma once
// Database URLs of the brindle tool, turned into the settings of a QtSql
// connection:
//
//   sqlite:PATH                 the file PATH (QSQLITE); sqlite::memory: is
//                               an empty database in memory
//   postgresql://USER[:PASSWORD]@HOST[:PORT]/DB    (also postgres://; QPSQL)
//   DRIVER://[USER[:PASSWORD]@][HOST][:PORT]/DB[?KEY=VALUE&...]
//                               any other QtSql driver: "mysql" is QMYSQL,
//                               "odbc" QODBC, "QOCI" QOCI
//
// The parts after "://" are percent-decoded (so a password may hold "@" as
// %40); a host in brackets is an IPv6 address; the KEY=VALUE pairs become
// the driver's connect options. The SQLite path is taken as it stands.

#include "options.h"

#include <brindle/datamodel/sql_db_info.h>

namespace brindle::cli {

struct DatabaseUrl {
    QString Driver;
    // The file for SQLite, otherwise the database (for ODBC the data source).
    QString DatabaseName;
    QString Host;  // empty: the driver's default
    int Port = -1; // -1: the driver's default
    QString User;
    QString Password;
    // "KEY=VALUE;KEY" as QSqlDatabase::setConnectOptions takes them.
    QString ConnectOptions;
    // The URL as given, its password hidden, for messages.
    QString Shown;

    bool operator==(const DatabaseUrl&) const = default;
};

// Raises UsageError for a text that is no database URL of the forms above.
DatabaseUrl ParseDatabaseUrl(const QString& url);

// Gives the database info the URL's connection settings.
void ApplyDatabaseUrl(const DatabaseUrl& url, TVxSqlDBInfo& info);

} // namespace brindle::cli
