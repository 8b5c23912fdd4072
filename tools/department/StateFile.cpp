/*
 * Creates the state file's tables every time the file is opened. open connects through
 * SqliteDb::open and then runs the whole schema through exec, which executes each CREATE statement
 * in turn. IF NOT EXISTS makes a later open leave existing tables and their rows untouched, and it
 * also leaves an existing table with different columns as it is. The REFERENCES clauses are
 * enforced on this connection because SqliteDb::open turns foreign keys on, so an upload line or a
 * visa must name an existing upload or request.
 */
#include "StateFile.h"

namespace department {

namespace {

// Tables hold texts exactly as the institutions sent them; dates are 'YYYY-MM-DD', moments
// 'YYYY-MM-DDTHH:MM:SS'. Reference tables keep the order of the publish file in their rowid.
constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT);
CREATE TABLE IF NOT EXISTS institutions(id TEXT PRIMARY KEY, name TEXT, c_ogrn TEXT, password TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS med_groups(id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS mnn(c_mnn TEXT PRIMARY KEY, name_mnn TEXT NOT NULL, name_mnn_l TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS medicines(id INTEGER PRIMARY KEY, name TEXT NOT NULL, c_mnn TEXT, groupid INTEGER,
  use_fact TEXT, tov TEXT, expensive TEXT, c_lf TEXT, doz_ls TEXT, name_l TEXT);
CREATE TABLE IF NOT EXISTS reasons(id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS file_kinds(id INTEGER PRIMARY KEY, name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS periods(ltype INTEGER NOT NULL, date_req TEXT NOT NULL, date_ver TEXT NOT NULL,
  actual INTEGER NOT NULL, PRIMARY KEY(ltype, date_req, date_ver));
CREATE TABLE IF NOT EXISTS list_items(ltype INTEGER NOT NULL, date_req TEXT NOT NULL, date_ver TEXT NOT NULL,
  reqid INTEGER NOT NULL, cena TEXT, PRIMARY KEY(ltype, date_req, date_ver, reqid));
CREATE TABLE IF NOT EXISTS requests(id INTEGER PRIMARY KEY, lpu TEXT NOT NULL, ltype INTEGER NOT NULL,
  date_req TEXT NOT NULL, date_ver TEXT NOT NULL, state TEXT NOT NULL, sent_at TEXT, accept_date TEXT,
  reject_date TEXT, reject_text TEXT, dep_changed TEXT, UNIQUE(lpu, ltype, date_req, date_ver));
CREATE TABLE IF NOT EXISTS approved_lines(request_id INTEGER NOT NULL REFERENCES requests(id),
  reqid INTEGER NOT NULL, ko TEXT NOT NULL, date_add TEXT NOT NULL, PRIMARY KEY(request_id, reqid));
CREATE TABLE IF NOT EXISTS visas(request_id INTEGER NOT NULL REFERENCES requests(id), ftype INTEGER NOT NULL,
  text TEXT NOT NULL, PRIMARY KEY(request_id, ftype));
CREATE TABLE IF NOT EXISTS uploads(id INTEGER PRIMARY KEY, received_at TEXT NOT NULL, lpu_id TEXT,
  password TEXT, date_req TEXT, date_ver TEXT, ltype TEXT, result TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS upload_lines(upload_id INTEGER NOT NULL REFERENCES uploads(id), reqid TEXT,
  ko TEXT, reason TEXT, date_add TEXT);
CREATE TABLE IF NOT EXISTS upload_files(upload_id INTEGER NOT NULL REFERENCES uploads(id), file BLOB,
  comment TEXT, sign BLOB);
CREATE TABLE IF NOT EXISTS wreg_batches(id INTEGER PRIMARY KEY, received_at TEXT NOT NULL, user TEXT,
  password TEXT, zip BLOB, xml BLOB, records TEXT, result TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS calls(id INTEGER PRIMARY KEY, received_at TEXT NOT NULL, method TEXT,
  lpu TEXT, envelope BLOB, outcome TEXT);
CREATE TABLE IF NOT EXISTS switches(method TEXT NOT NULL, kind TEXT NOT NULL, value TEXT,
  remaining INTEGER, PRIMARY KEY(method, kind));
)SQL";

} // namespace

SqliteDb StateFile::open(const std::string& path)
{
    SqliteDb db = SqliteDb::open(path);
    // The schema runs outside any transaction. If one statement fails, exec throws, no connection
    // is returned, and the tables created before the failure stay.
    db.exec(kSchema);
    return db;
}

} // namespace department
