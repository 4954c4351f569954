#pragma once
// The two databases of these tests: the built SQLite sample, and the same
// sample on the private PostgreSQL server that the pg_server CTest fixture
// starts (scripts/pg_test_server writes its URL to BRINDLE_PG_URL_FILE;
// BRINDLE_TEST_PG_URL points the tests at another server).

#include <brindle/datamodel/sql_db_info.h>
#include <brindle/foundations/errors.h>

#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace brindle::testing {

enum class Backend { SQLite, Postgres };

inline void PrintTo(Backend backend, std::ostream* os)
{
    *os << (backend == Backend::SQLite ? "SQLite" : "Postgres");
}

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info)
{
    return info.param == Backend::SQLite ? "SQLite" : "Postgres";
}

inline QString PostgresUrl()
{
    QString url = qEnvironmentVariable("BRINDLE_TEST_PG_URL");
    QFile file(QStringLiteral(BRINDLE_PG_URL_FILE));
    if (url.isEmpty() && file.open(QIODevice::ReadOnly))
        url = QString::fromUtf8(file.readAll()).trimmed();
    return url;
}

// The settings of a postgresql://USER:PASSWORD@HOST:PORT/DB URL.
inline void UsePostgresUrl(TVxSqlDBInfo& info, const QUrl& url)
{
    info.SetDriverName(QStringLiteral("QPSQL"));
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
    const QString url = PostgresUrl();
    ASSERT_FALSE(url.isEmpty()) << "no PostgreSQL test server: run the tests through ctest, whose pg_server "
                                   "fixture starts one, or start one with scripts/pg_test_server";
    UsePostgresUrl(info, QUrl(url));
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
