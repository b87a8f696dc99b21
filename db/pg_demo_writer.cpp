/*
 * Turns described rows into multi-row INSERT statements run through libpq with bound parameters.
 * BeginTable prepares the statement head, AddRow converts values and buffers them, and Flush sends
 * the buffer as one statement, either when a block is full or from EndTable. Rows therefore reach
 * the server late, so a bad row may only raise its error in a later AddRow or in EndTable.
 */
#include "db/pg_demo_writer.h"
#include "platform/rtl/exceptions.h"

#include <libpq-fe.h>

#include <charconv>

namespace db {

namespace {

// The server accepts at most 65535 parameters in one statement.
constexpr std::size_t kMaxParams = 32000;
constexpr std::size_t kMaxRows = 1000;
constexpr unsigned kBytea = 17;

} // namespace

PgDemoWriter::PgDemoWriter(PGconn* connection) : conn_(connection) {
    if (conn_ == nullptr) throw rtl::EDatabaseError("PgDemoWriter: no connection");
}

void PgDemoWriter::BeginTable(const std::string& table, const std::vector<std::string>& columns) {
    if (open_) throw rtl::EDatabaseError("BeginTable(" + table + ") inside " + table_);
    CheckIdentifier(table);
    if (columns.empty()) throw rtl::EDatabaseError("BeginTable(" + table + "): no columns");
    std::string names;
    for (const std::string& c : columns) {
        CheckIdentifier(c);
        names += (names.empty() ? "" : ", ") + c;
    }
    // Flush starts each statement from this head, so a table that needs several blocks builds it
    // once.
    head_ = "INSERT INTO " + table + " (" + names + ") VALUES ";
    table_ = table;
    columns_ = columns.size();
    open_ = true;
}

void PgDemoWriter::AddRow(const std::vector<Value>& values) {
    if (!open_) throw rtl::EDatabaseError("AddRow outside a table");
    if (values.size() != columns_)
        throw rtl::EDatabaseError("row of " + std::to_string(values.size()) + " values for " +
                                  std::to_string(columns_) + " columns of " + table_);
    for (const Value& v : values) {
        std::string t;
        bool isNull = false, isBinary = false;
        if (std::holds_alternative<std::monostate>(v)) {
            isNull = true;
        } else if (const auto* n = std::get_if<std::int64_t>(&v)) {
            t = std::to_string(*n);
        } else if (const auto* d = std::get_if<double>(&v)) {
            char buf[64];
            auto r = std::to_chars(buf, buf + sizeof buf, *d); // the shortest exact form, no locale
            t.assign(buf, r.ptr);
        } else if (const auto* s = std::get_if<std::string>(&v)) {
            t = *s;
        } else {
            const Blob& b = std::get<Blob>(v);
            t.assign(reinterpret_cast<const char*>(b.data()), b.size());
            isBinary = true;
        }
        // A null still pushes an empty string, which keeps the three vectors parallel: value c of
        // buffered row r sits at r * columns_ + c in each.
        text_.push_back(std::move(t));
        null_.push_back(isNull);
        binary_.push_back(isBinary);
    }
    ++pending_;
    ++rows_;
    // Flushes when one more row would pass the parameter limit. With 40 columns that is after 800
    // rows, as 801 * 40 = 32040; with 32 or fewer the row limit comes first.
    if (pending_ >= kMaxRows || (pending_ + 1) * columns_ > kMaxParams) Flush();
}

void PgDemoWriter::Flush() {
    if (pending_ == 0) return;
    std::string sql = head_;
    const std::size_t n = text_.size();
    std::vector<const char*> values(n);
    std::vector<int> lengths(n), formats(n);
    std::vector<Oid> types(n, 0); // the server takes each value as its column's type
    std::size_t p = 0;
    for (std::size_t r = 0; r < pending_; ++r) {
        // Numbering runs on across rows: two rows of two columns give ($1, $2), ($3, $4).
        sql += r ? ", (" : "(";
        for (std::size_t c = 0; c < columns_; ++c, ++p) {
            sql += (c ? ", $" : "$") + std::to_string(p + 1);
            // These pointers borrow from text_, which must stay unchanged until PQexecParams
            // returns. A null pointer means SQL NULL, which keeps it distinct from an empty
            // string.
            values[p] = null_[p] ? nullptr : text_[p].data();
            // libpq heeds the length only for binary parameters, where it lets a blob contain zero
            // bytes.
            lengths[p] = static_cast<int>(text_[p].size());
            formats[p] = binary_[p] ? 1 : 0;
            if (binary_[p]) types[p] = kBytea;
        }
        sql += ")";
    }
    PGresult* res = PQexecParams(conn_, sql.c_str(), static_cast<int>(n), types.data(),
                                 values.data(), lengths.data(), formats.data(), 0);
    const bool ok = PQresultStatus(res) == PGRES_COMMAND_OK;
    // The message belongs to the result, so it is copied before PQclear frees it.
    std::string message = ok ? "" : PQresultErrorMessage(res);
    PQclear(res);
    // Emptied before the throw, so a failed block is dropped and not sent again by the next Flush.
    text_.clear();
    null_.clear();
    binary_.clear();
    pending_ = 0;
    if (!ok) {
        while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
            message.pop_back();
        throw rtl::EDatabaseError("cannot insert into " + table_ + ": " + message);
    }
}

void PgDemoWriter::EndTable() {
    // Must come before the resets below, since Flush reads head_, columns_ and table_.
    if (open_) Flush();
    open_ = false;
    table_.clear();
    head_.clear();
    columns_ = 0;
}

} // namespace db
