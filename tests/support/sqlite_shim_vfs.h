#pragma once
// A file layer of the tests' own between SQLite and the system's: it counts
// the syncs of every file and, when told, kills the process (SIGKILL: no
// destructor, no close, no clean-up of any kind) just before a chosen write,
// so that a test leaves a database file exactly as a writer killed at that
// moment leaves it. Installed as the default layer, it serves every
// connection opened afterwards.
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace testing_support {

enum class KillPoint {
    Never,
    // The first write into a main database file: with a rollback journal the
    // journal is written and synced by then, and the commit is under way.
    FirstDatabaseWrite,
    // The header of a write-ahead log frame that marks a commit: the
    // transaction's pages are in the log, the mark that makes them count is not.
    WalCommitMark,
};

class SqliteShimVfs {
public:
    // Makes the layer the default one; connections already open keep theirs.
    static void Install(KillPoint kill = KillPoint::Never) {
        State& s = state();
        s.kill = kill;
        s.syncs = 0;
        if (s.installed) return;
        s.inner = sqlite3_vfs_find(nullptr);
        if (!s.inner) throw std::runtime_error("no SQLite file layer");
        s.vfs = *s.inner;
        s.vfs.pNext = nullptr;
        s.vfs.zName = "tarvel-test-shim";
        s.vfs.szOsFile = static_cast<int>(sizeof(File)) + s.inner->szOsFile;
        s.vfs.xOpen = &Open;
        if (sqlite3_vfs_register(&s.vfs, 1) != SQLITE_OK)
            throw std::runtime_error("cannot install the SQLite test layer");
        s.installed = true;
    }
    // Gives the default back to SQLite's own layer (connections of the shim
    // must be closed first).
    static void Uninstall() {
        State& s = state();
        if (!s.installed) return;
        sqlite3_vfs_unregister(&s.vfs);
        sqlite3_vfs_register(s.inner, 1);
        s.installed = false;
    }
    static int Syncs() { return state().syncs.load(); }
    static void ResetSyncs() { state().syncs = 0; }

private:
    struct File {
        sqlite3_file base;
        int flags;
        sqlite3_file* inner() { return reinterpret_cast<sqlite3_file*>(this + 1); }
    };
    struct State {
        bool installed = false;
        KillPoint kill = KillPoint::Never;
        std::atomic<int> syncs{0};
        sqlite3_vfs* inner = nullptr;
        sqlite3_vfs vfs{};
    };
    static State& state() {
        static State s;
        return s;
    }
    static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
    static sqlite3_file* In(sqlite3_file* f) { return Of(f)->inner(); }

    static bool KillsBefore(const File& f, const void* data, int amount) {
        switch (state().kill) {
        case KillPoint::FirstDatabaseWrite:
            return (f.flags & SQLITE_OPEN_MAIN_DB) != 0;
        case KillPoint::WalCommitMark: {
            // A frame header is 24 bytes; bytes 4 to 7 hold the database's
            // size after the commit, zero on every frame but a commit's.
            if (!(f.flags & SQLITE_OPEN_WAL) || amount != 24) return false;
            const auto* b = static_cast<const unsigned char*>(data);
            return (b[4] | b[5] | b[6] | b[7]) != 0;
        }
        case KillPoint::Never:
            break;
        }
        return false;
    }

    static int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        File* f = Of(file);
        f->flags = flags;
        int rc = state().inner->xOpen(state().inner, name, f->inner(), flags, outFlags);
        file->pMethods = (rc == SQLITE_OK && f->inner()->pMethods) ? &methods : nullptr;
        return rc;
    }

    static int Close(sqlite3_file* f) { return In(f)->pMethods->xClose(In(f)); }
    static int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 o) {
        return In(f)->pMethods->xRead(In(f), p, n, o);
    }
    static int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
        if (KillsBefore(*Of(f), p, n)) std::raise(SIGKILL);
        return In(f)->pMethods->xWrite(In(f), p, n, o);
    }
    static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
        return In(f)->pMethods->xTruncate(In(f), size);
    }
    static int Sync(sqlite3_file* f, int flags) {
        ++state().syncs;
        return In(f)->pMethods->xSync(In(f), flags);
    }
    static int FileSize(sqlite3_file* f, sqlite3_int64* size) {
        return In(f)->pMethods->xFileSize(In(f), size);
    }
    static int Lock(sqlite3_file* f, int l) { return In(f)->pMethods->xLock(In(f), l); }
    static int Unlock(sqlite3_file* f, int l) { return In(f)->pMethods->xUnlock(In(f), l); }
    static int CheckReserved(sqlite3_file* f, int* out) {
        return In(f)->pMethods->xCheckReservedLock(In(f), out);
    }
    static int FileControl(sqlite3_file* f, int op, void* arg) {
        return In(f)->pMethods->xFileControl(In(f), op, arg);
    }
    static int SectorSize(sqlite3_file* f) { return In(f)->pMethods->xSectorSize(In(f)); }
    static int Device(sqlite3_file* f) { return In(f)->pMethods->xDeviceCharacteristics(In(f)); }
    static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
        return In(f)->pMethods->xShmMap(In(f), region, size, extend, p);
    }
    static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
        return In(f)->pMethods->xShmLock(In(f), offset, n, flags);
    }
    static void ShmBarrier(sqlite3_file* f) { In(f)->pMethods->xShmBarrier(In(f)); }
    static int ShmUnmap(sqlite3_file* f, int deleteFlag) {
        return In(f)->pMethods->xShmUnmap(In(f), deleteFlag);
    }
    static int Fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) {
        return In(f)->pMethods->xFetch(In(f), o, n, p);
    }
    static int Unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) {
        return In(f)->pMethods->xUnfetch(In(f), o, p);
    }

    static inline const sqlite3_io_methods methods = {
        3,        &Close,      &Read,          &Write,       &Truncate,   &Sync,   &FileSize,
        &Lock,    &Unlock,     &CheckReserved, &FileControl, &SectorSize, &Device, &ShmMap,
        &ShmLock, &ShmBarrier, &ShmUnmap,      &Fetch,       &Unfetch};
};

// Runs work in a child process with the layer installed at the kill point.
// The child ends by the kill, or with exit code 0 when work returns (3 when it
// throws). Returns the child's wait status.
template <class Work> int RunInChild(KillPoint kill, Work work) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int code = 0;
        try {
            SqliteShimVfs::Install(kill);
            work();
        } catch (...) {
            code = 3;
        }
        ::_exit(code);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return status;
}

inline bool KilledBySigkill(int status) {
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace testing_support
