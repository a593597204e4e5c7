// The registry store on SQLite: one file per host root, written in WAL mode
// with a full sync on every commit, so a crash leaves either the old or the
// new state of each change. One connection per process, behind one lock.
#include "registry/key_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kernel/clock_control.h"
#include "kernel/paths.h"
#include "kernel/text.h"
#include "plat/registry.h"
#include "registry/store.h"

namespace host::registry {
namespace {

// One value of this serves the whole process. `pid` records which process opened `db` and `path`
// which file it is, so Open can tell when either no longer fits. `depth` has to match the number
// of scopes SQLite has open on `db`.
struct Connection {
  sqlite3* db = nullptr;
  std::string path;
  pid_t pid = 0;
  int depth = 0;          // open change scopes
};

Connection& Conn() {
  static Connection* c = new Connection;  // lives until exit; closed explicitly by CloseStore
  return *c;
}

// The low byte of a result is the primary code and the higher bits only refine it:
// SQLITE_BUSY_SNAPSHOT is 517, or 0x205, and masks to 5, SQLITE_BUSY. ROW and DONE both map to
// success, so a caller that cares which one came must test the raw code first.
DWORD MapError(int rc) {
  switch (rc & 0xFF) {
    case SQLITE_OK:
    case SQLITE_DONE:
    case SQLITE_ROW:
      return ERROR_SUCCESS;
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_READONLY:
    case SQLITE_AUTH:
      return ERROR_ACCESS_DENIED;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return ERROR_BUSY_STORE;
    case SQLITE_NOMEM:
      return ERROR_NOT_ENOUGH_MEMORY;
    case SQLITE_FULL:
      return ERROR_WRITE_FAULT;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return ERROR_REGISTRY_CORRUPT;
    default:
      return ERROR_GEN_FAILURE;
  }
}

// A prepared statement that finalises itself.
class Statement {
 public:
  // A failed prepare leaves stmt_ null, which sqlite3_finalize accepts, so the destructor needs no
  // test. Check Ok() before binding or stepping.
  Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  bool Ok() const { return rc_ == SQLITE_OK; }
  int PrepareResult() const { return rc_; }
  // Parameters count from 1, while the result columns read below count from 0.
  void Bind(int i, int64_t v) { sqlite3_bind_int64(stmt_, i, v); }
  void Bind(int i, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. Callers pass temporaries, such
    // as the result of FoldName, that are gone before the statement is stepped.
    sqlite3_bind_text(stmt_, i, text.data(), int(text.size()), SQLITE_TRANSIENT);
  }
  void BindBlob(int i, const void* data, size_t size) {
    // A zero-length blob must still be a blob, not NULL: pass a non-null pointer.
    static const char empty = 0;
    sqlite3_bind_blob(stmt_, i, size ? data : &empty, int(size), SQLITE_TRANSIENT);
  }
  int Step() { return sqlite3_step(stmt_); }
  int64_t Int(int col) { return sqlite3_column_int64(stmt_, col); }
  std::vector<BYTE> Blob(int col) {
    // The pointer belongs to SQLite and does not outlive the current row, so the bytes are copied
    // out. A zero-length blob comes back as a null pointer and becomes an empty vector.
    const BYTE* p = static_cast<const BYTE*>(sqlite3_column_blob(stmt_, col));
    int n = sqlite3_column_bytes(stmt_, col);
    return p && n > 0 ? std::vector<BYTE>(p, p + n) : std::vector<BYTE>{};
  }
  std::u16string Name(int col) {
    std::vector<BYTE> b = Blob(col);
    // Reverses NameBytes: two stored bytes make one UTF-16 unit, so 12 bytes give 6 units. memcpy
    // makes no assumption about the alignment of the bytes.
    std::u16string s(b.size() / 2, u'\0');
    if (!s.empty()) std::memcpy(s.data(), b.data(), s.size() * 2);
    return s;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
};

// Runs on every open, so each statement must be harmless when repeated. The three seeded ids must
// equal kClassesRootId, kCurrentUserId and kLocalMachineId; their parent 0 is no key's id.
// AUTOINCREMENT keeps a deleted key's id from going to a later key, so a stale handle does not
// start to mean another key. Nothing ties vals.key to keys.id, so the code has to check and clean
// up itself.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS keys("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT, parent INTEGER NOT NULL,"
    "  name BLOB NOT NULL, fold TEXT NOT NULL, UNIQUE(parent, fold));"
    "CREATE TABLE IF NOT EXISTS vals("
    "  key INTEGER NOT NULL, name BLOB NOT NULL, fold TEXT NOT NULL,"
    "  type INTEGER NOT NULL, data BLOB NOT NULL, PRIMARY KEY(key, fold));"
    "INSERT OR IGNORE INTO keys(id, parent, name, fold) VALUES"
    "  (1, 0, x'', 'HKEY_CLASSES_ROOT'), (2, 0, x'', 'HKEY_CURRENT_USER'),"
    "  (3, 0, x'', 'HKEY_LOCAL_MACHINE');";

// The caller holds StoreMutex. The fields are reset even when the handle is left open, so the next
// Open starts afresh.
void CloseLocked(Connection& c) {
  if (c.db && c.pid == getpid()) sqlite3_close_v2(c.db);
  // A connection inherited over fork belongs to the parent: leave it alone.
  c.db = nullptr;
  c.path.clear();
  // The change scopes went with the connection. At depth 0 a late EndChange returns an error
  // instead of acting on a newer connection.
  c.depth = 0;
}

// How long a change waits for another process that holds the store, in host
// milliseconds (so a test's faster clock shortens it), before it is refused.
constexpr uint64_t kBusyWaitMs = 10000;

// SQLite's busy handler: `count` is 0 at the first retry of each wait.
int BusyWait(void*, int count) {
  thread_local uint64_t since = 0;
  const uint64_t now = HostMilliseconds();
  if (count == 0) since = now;
  if (now - since >= kBusyWaitMs) return 0;
  SleepHost(std::min<uint64_t>(1 + uint64_t(count), 20));
  return 1;
}

DWORD Exec(sqlite3* db, const char* sql) { return MapError(sqlite3_exec(db, sql, nullptr, nullptr, nullptr)); }

// The open connection for the current root, opening (and creating) it when needed.
DWORD Open(sqlite3** out) {
  Connection& c = Conn();
  std::string path = StorePath();
  if (c.db && (c.pid != getpid() || (c.path != path && c.depth == 0))) CloseLocked(c);
  if (!c.db) {
    if (!EnsureDirectory(RootDirectory())) return ERROR_ACCESS_DENIED;
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) {
      sqlite3_close_v2(db);
      return MapError(rc);
    }
    sqlite3_busy_handler(db, BusyWait, nullptr);
    DWORD err = Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;");
    if (err == ERROR_SUCCESS) err = Exec(db, kSchema);
    if (err != ERROR_SUCCESS) {
      sqlite3_close_v2(db);
      return err;
    }
    c.db = db;
    c.path = path;
    c.pid = getpid();
  }
  *out = c.db;
  return ERROR_SUCCESS;
}

std::string NameBytes(std::u16string_view name) {
  return std::string(reinterpret_cast<const char*>(name.data()), name.size() * 2);
}

// Runs `work` on the open store under the store's lock.
template <typename Work>
DWORD WithStore(Work&& work) {
  // The lock is recursive, so `work` may call other store functions. It must not keep `db` after
  // returning, since a later Open may close it.
  std::lock_guard guard(StoreMutex());
  sqlite3* db;
  if (DWORD rc = Open(&db)) return rc;
  return work(db);
}

// Runs `work` on `sql` prepared on the open store, under the store's lock.
template <typename Work>
DWORD WithStatement(const char* sql, Work&& work) {
  return WithStore([&](sqlite3* db) {
    // The statement lives inside the locked call and is finalised before the lock is released.
    Statement st(db, sql);
    if (!st.Ok()) return MapError(st.PrepareResult());
    return work(st, db);
  });
}

// Steps a lookup to its one row: ERROR_SUCCESS with the row ready, `absent`
// when there is none.
DWORD StepToRow(Statement& st, DWORD absent) {
  int rc = st.Step();
  if (rc == SQLITE_ROW) return ERROR_SUCCESS;
  return rc == SQLITE_DONE ? absent : MapError(rc);
}

DWORD StepToEnd(Statement& st) {
  int rc = st.Step();
  return rc == SQLITE_DONE ? ERROR_SUCCESS : MapError(rc);
}

// Binds a name as stored (its UTF-16 bytes) at `at` and its folded form at `at` + 1.
void BindName(Statement& st, int at, std::u16string_view name) {
  std::string bytes = NameBytes(name);
  st.BindBlob(at, bytes.data(), bytes.size());
  st.Bind(at + 1, FoldName(name));
}

// Reads a value row (name, type, data) found by `st`; `absent` when there is none.
DWORD ReadValueRow(Statement& st, DWORD absent, Value* value) {
  DWORD rc = StepToRow(st, absent);
  if (rc == ERROR_SUCCESS) {
    value->name = st.Name(0);
    value->type = DWORD(st.Int(1));
    value->data = st.Blob(2);
  }
  return rc;
}

}  // namespace

// Recursive because the functions here nest: CreateChild holds it while FindChild takes it again.
// It is never destroyed, so code that runs during exit can still lock it.
std::recursive_mutex& StoreMutex() {
  static auto* m = new std::recursive_mutex;
  return *m;
}

std::string StorePath() { return RootDirectory() + "/registry.db"; }

void CloseStore() {
  std::lock_guard guard(StoreMutex());
  CloseLocked(Conn());
}

// The result is stored in the `fold` columns and decides both matching and enumeration order.
// Changing the folding would leave rows already on disk under keys that lookups no longer produce.
std::string FoldName(std::u16string_view name) { return Utf16ToUtf8(ToUpperAscii(name)); }

// Takes no lock itself: Transaction and InOneChange hold StoreMutex from before this call until
// after EndChange.
DWORD BeginChange() {
  sqlite3* db;
  if (DWORD rc = Open(&db)) return rc;
  Connection& c = Conn();
  // The outermost scope is a real transaction and the nested ones are savepoints. IMMEDIATE takes
  // the write lock at once, so the wait for another process comes here and not at the first write
  // after some reads.
  DWORD rc = Exec(db, c.depth == 0 ? "BEGIN IMMEDIATE" : "SAVEPOINT change");
  if (rc == ERROR_SUCCESS) {
    ++c.depth;
  }
  return rc;
}

// Closes the innermost scope. All savepoints share one name, and SQLite resolves it to the most
// recent, which is the one that `depth` counts last.
DWORD EndChange(bool commit) {
  Connection& c = Conn();
  if (!c.db || c.depth == 0) return ERROR_GEN_FAILURE;
  --c.depth;
  if (c.depth > 0) {
    if (commit) return Exec(c.db, "RELEASE change");
    // ROLLBACK TO undoes the work but leaves the savepoint on the stack; RELEASE then removes it,
    // keeping SQLite in step with `depth`.
    Exec(c.db, "ROLLBACK TO change");
    return Exec(c.db, "RELEASE change");
  }
  if (commit) {
    DWORD rc = Exec(c.db, "COMMIT");
    if (rc == ERROR_SUCCESS) return rc;
    // A failed COMMIT can leave the transaction open. Without this, depth would be 0 while SQLite
    // was still inside it, and the next BEGIN would fail. The caller gets the COMMIT's error.
    Exec(c.db, "ROLLBACK");
    return rc;
  }
  return Exec(c.db, "ROLLBACK");
}

Transaction::Transaction() : lock_(StoreMutex()) {
  error_ = BeginChange();
  active_ = error_ == ERROR_SUCCESS;
}

Transaction::~Transaction() {
  if (active_) EndChange(false);
}

bool Transaction::Commit() {
  if (!active_) return false;
  // Cleared before ending the change, even if that fails. Otherwise the destructor would call
  // EndChange again and roll back an enclosing scope.
  active_ = false;
  return EndChange(true) == ERROR_SUCCESS;
}

DWORD KeyExists(KeyId key) {
  return WithStatement("SELECT 1 FROM keys WHERE id = ?", [&](Statement& st, sqlite3*) {
    st.Bind(1, key);
    return StepToRow(st, ERROR_KEY_DELETED);
  });
}

DWORD FindChild(KeyId parent, std::u16string_view name, KeyId* child) {
  return WithStatement("SELECT id FROM keys WHERE parent = ? AND fold = ?", [&](Statement& st, sqlite3*) {
    st.Bind(1, parent);
    st.Bind(2, FoldName(name));
    DWORD rc = StepToRow(st, ERROR_FILE_NOT_FOUND);
    // Written only on success. `parent` is passed by value, so callers walking a path can pass the
    // same variable as parent and result.
    if (rc == ERROR_SUCCESS) *child = st.Int(0);
    return rc;
  });
}

DWORD CreateChild(KeyId parent, std::u16string_view name, KeyId* child, bool* created) {
  *created = false;
  // Looking for the key and inserting it are one change, so two processes
  // creating one key both find it made instead of one failing on the insert.
  return InOneChange([&]() -> DWORD {
    DWORD rc = FindChild(parent, name, child);
    if (rc != ERROR_FILE_NOT_FOUND) return rc;
    return WithStatement("INSERT INTO keys(parent, name, fold) VALUES (?, ?, ?)", [&](Statement& st, sqlite3* db) {
      st.Bind(1, parent);
      BindName(st, 2, name);
      DWORD step = StepToEnd(st);
      if (step != ERROR_SUCCESS) return step;
      *child = sqlite3_last_insert_rowid(db);
      *created = true;
      return step;
    });
  });
}

DWORD ChildAt(KeyId parent, DWORD index, std::u16string* name) {
  return WithStatement("SELECT name FROM keys WHERE parent = ? ORDER BY fold LIMIT 1 OFFSET ?",
                       [&](Statement& st, sqlite3*) {
                         st.Bind(1, parent);
                         // Widened to 64 bits so that a large index cannot turn into a negative
                         // offset. The index is a position, so removing a key shifts those after
                         // it down by one.
                         st.Bind(2, int64_t(index));
                         DWORD rc = StepToRow(st, ERROR_NO_MORE_ITEMS);
                         if (rc == ERROR_SUCCESS) *name = st.Name(0);
                         return rc;
                       });
}

DWORD CountChildren(KeyId parent, DWORD* count) {
  return WithStatement("SELECT COUNT(*) FROM keys WHERE parent = ?", [&](Statement& st, sqlite3*) {
    st.Bind(1, parent);
    int rc = st.Step();
    // COUNT(*) yields a row even for a key with no subkeys or no row at all, so anything but
    // SQLITE_ROW is an error.
    if (rc != SQLITE_ROW) return MapError(rc);
    *count = DWORD(st.Int(0));
    return DWORD(ERROR_SUCCESS);
  });
}

namespace {

DWORD DeleteRows(sqlite3* db, KeyId key) {
  // Both statements are prepared before either runs, so a failure to prepare deletes nothing.
  Statement values(db, "DELETE FROM vals WHERE key = ?");
  Statement keyRow(db, "DELETE FROM keys WHERE id = ?");
  if (!values.Ok()) return MapError(values.PrepareResult());
  if (!keyRow.Ok()) return MapError(keyRow.PrepareResult());
  values.Bind(1, key);
  keyRow.Bind(1, key);
  if (DWORD rc = StepToEnd(values)) return rc;
  return StepToEnd(keyRow);
}

DWORD DeleteTreeRows(sqlite3* db, KeyId key) {
  // The ids are collected first, so that the query is finalised before the recursion deletes rows
  // from the table it reads.
  std::vector<KeyId> children;
  {
    Statement st(db, "SELECT id FROM keys WHERE parent = ?");
    if (!st.Ok()) return MapError(st.PrepareResult());
    st.Bind(1, key);
    int rc;
    while ((rc = st.Step()) == SQLITE_ROW) children.push_back(st.Int(0));
    if (rc != SQLITE_DONE) return MapError(rc);
  }
  // Subkeys go before their parent. An error stops the walk halfway, so the caller must run this
  // inside a change that rolls back.
  for (KeyId child : children)
    if (DWORD rc = DeleteTreeRows(db, child)) return rc;
  return DeleteRows(db, key);
}

bool IsPredefined(KeyId key) { return key >= kClassesRootId && key <= kLocalMachineId; }

}  // namespace

DWORD DeleteLeafKey(KeyId key) {
  if (IsPredefined(key)) return ERROR_ACCESS_DENIED;
  // The count and the delete are one change: a subkey another process adds
  // meanwhile is never left without its parent.
  return WithStore([&](sqlite3* db) {
    return InOneChange([&]() -> DWORD {
      DWORD count = 0;
      if (DWORD rc = CountChildren(key, &count)) return rc;
      if (count != 0) return ERROR_ACCESS_DENIED;
      return DeleteRows(db, key);
    });
  });
}

DWORD DeleteKeyTree(KeyId key) {
  if (IsPredefined(key)) return ERROR_ACCESS_DENIED;
  return WithStore([&](sqlite3* db) { return InOneChange([&] { return DeleteTreeRows(db, key); }); });
}

DWORD GetValue(KeyId key, std::u16string_view name, Value* value) {
  return WithStatement("SELECT name, type, data FROM vals WHERE key = ? AND fold = ?", [&](Statement& st, sqlite3*) {
    st.Bind(1, key);
    st.Bind(2, FoldName(name));
    return ReadValueRow(st, ERROR_FILE_NOT_FOUND, value);
  });
}

DWORD SetValue(KeyId key, std::u16string_view name, DWORD type, const BYTE* data, DWORD size) {
  // Rewriting a value keeps the spelling it was created with, as the platform does.
  return WithStatement(
      "INSERT INTO vals(key, name, fold, type, data) VALUES (?, ?, ?, ?, ?) "
      "ON CONFLICT(key, fold) DO UPDATE SET type = excluded.type, data = excluded.data",
      [&](Statement& st, sqlite3*) {
        st.Bind(1, key);
        BindName(st, 2, name);
        st.Bind(4, int64_t(type));
        // A null `data` stores an empty value whatever `size` says. This function does not check
        // that the key exists; RegSetValueExW does so first.
        st.BindBlob(5, data, data ? size : 0);
        return StepToEnd(st);
      });
}

DWORD DeleteValue(KeyId key, std::u16string_view name) {
  return WithStatement("DELETE FROM vals WHERE key = ? AND fold = ?", [&](Statement& st, sqlite3* db) {
    st.Bind(1, key);
    st.Bind(2, FoldName(name));
    if (DWORD rc = StepToEnd(st)) return rc;
    // The primary key allows one row per name, so the count is 1 or 0. The casts give the lambda a
    // single return type.
    return sqlite3_changes(db) > 0 ? DWORD(ERROR_SUCCESS) : DWORD(ERROR_FILE_NOT_FOUND);
  });
}

DWORD ValueAt(KeyId key, DWORD index, Value* value) {
  return WithStatement("SELECT name, type, data FROM vals WHERE key = ? ORDER BY fold LIMIT 1 OFFSET ?",
                       [&](Statement& st, sqlite3*) {
                         st.Bind(1, key);
                         st.Bind(2, int64_t(index));
                         return ReadValueRow(st, ERROR_NO_MORE_ITEMS, value);
                       });
}

}  // namespace host::registry
