#pragma once
// The databases of these tests: the built SQLite sample, and the same
// sample on the private PostgreSQL and MariaDB servers that the pg_server
// and mariadb_server CTest fixtures start (scripts/pg_test_server and
// scripts/mariadb_test_server write their URLs to BRINDLE_PG_URL_FILE and
// BRINDLE_MARIADB_URL_FILE; BRINDLE_TEST_PG_URL and BRINDLE_TEST_MARIADB_URL
// point the tests at other servers).

#include <brindle/datamodel/sql_db_info.h>
#include <brindle/foundations/errors.h>

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace brindle::testing {

enum class Backend { SQLite, Postgres, MariaDB };

// Test names carry it, which puts the server tests under their fixtures.
inline const char* NameOf(Backend backend)
{
    switch (backend) {
    case Backend::SQLite:
        return "SQLite";
    case Backend::Postgres:
        return "Postgres";
    case Backend::MariaDB:
        return "MariaDB";
    }
    return "?";
}

inline void PrintTo(Backend backend, std::ostream* os) { *os << NameOf(backend); }

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) { return NameOf(info.param); }

inline QString ServerUrl(const char* variable, const char* urlFile)
{
    QString url = qEnvironmentVariable(variable);
    QFile file(QString::fromUtf8(urlFile));
    if (url.isEmpty() && file.open(QIODevice::ReadOnly))
        url = QString::fromUtf8(file.readAll()).trimmed();
    return url;
}

inline QString PostgresUrl() { return ServerUrl("BRINDLE_TEST_PG_URL", BRINDLE_PG_URL_FILE); }

inline QString MariaDBUrl() { return ServerUrl("BRINDLE_TEST_MARIADB_URL", BRINDLE_MARIADB_URL_FILE); }

// The settings of a postgresql:// or mysql://USER:PASSWORD@HOST:PORT/DB URL.
inline void UseServerUrl(TVxSqlDBInfo& info, const QUrl& url)
{
    info.SetDriverName(url.scheme() == QStringLiteral("mysql") ? QStringLiteral("QMYSQL") : QStringLiteral("QPSQL"));
    info.SetHostName(url.host());
    info.SetPort(url.port());
    info.SetUserName(url.userName());
    info.SetPassword(url.password());
    info.SetDatabaseName(url.path().mid(1));
}

// Points the info at the backend's sample database. Without a server the
// test fails: these tests run under the fixture, never without it.
inline void UseSample(TVxSqlDBInfo& info, Backend backend)
{
    if (backend == Backend::SQLite) {
        info.SetDatabaseName(QStringLiteral(BRINDLE_SAMPLE_DB));
        return;
    }
    const bool postgres = backend == Backend::Postgres;
    const QString url = postgres ? PostgresUrl() : MariaDBUrl();
    ASSERT_FALSE(url.isEmpty()) << "no " << NameOf(backend)
                                << " test server: run the tests through ctest, whose server fixtures start one, "
                                   "or start one with scripts/"
                                << (postgres ? "pg_test_server" : "mariadb_test_server");
    UseServerUrl(info, QUrl(url));
}

// The database info error the call raises; a failure when it raises none.
template <typename Call>
EVxDBInfoError InfoError(Call&& call)
{
    try {
        call();
    } catch (const EVxDBInfoError& e) {
        return e;
    }
    ADD_FAILURE() << "no EVxDBInfoError";
    return EVxDBInfoError(0, QString());
}

} // namespace brindle::testing
