// A plain SQLite connection for tests: looks at a store file the way any
// SQLite client would, without going through SettingsStore.
#pragma once

#include <sqlite3.h>

#include <string>
#include <vector>

class RawDatabase {
public:
    using Row = std::vector<std::string>;

    explicit RawDatabase(const std::string& path)
    {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
            sqlite3_close(db_);
            db_ = nullptr;
        }
        if (db_) sqlite3_busy_timeout(db_, 2000);
    }
    ~RawDatabase() { sqlite3_close(db_); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    bool ok() const { return db_ != nullptr; }
    bool exec(const std::string& sql) { return db_ && sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    std::string error() const { return db_ ? sqlite3_errmsg(db_) : "not open"; }

    // Every row, each column as text ("NULL" for null); empty on error.
    std::vector<Row> query(const std::string& sql)
    {
        std::vector<Row> rows;
        sqlite3_stmt* statement = nullptr;
        if (!db_ || sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) return rows;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            Row row;
            for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                const unsigned char* text = sqlite3_column_text(statement, i);
                int size = sqlite3_column_bytes(statement, i);
                row.push_back(text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                                   : "NULL");
            }
            rows.push_back(row);
        }
        sqlite3_finalize(statement);
        return rows;
    }

    // First column of the first row, or "" when there is none.
    std::string scalar(const std::string& sql)
    {
        std::vector<Row> rows = query(sql);
        return rows.empty() || rows[0].empty() ? "" : rows[0][0];
    }

private:
    sqlite3* db_ = nullptr;
};
