/*
 * Wraps SQLite's "unix" file layer in one that hands calls on to it, except that a write first
 * asks the live FaultVfs whether it may go ahead. Open puts the wrapper's own record and the real
 * file in one block and installs kMethods, so later calls on that file come through here. Write
 * then reaches Next through FaultVfs::current, and Next answers from the script or the FailWrites
 * settings and records the outcome under a mutex. The default layer is chosen when a connection
 * opens, so the FaultVfs has to exist before the stores it should disturb.
 */
#include "tests/engine/store/fault_vfs.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace storetest {

// SQLite's callbacks carry no FaultVfs argument, so they find the live one here. It holds one
// object at a time: the latest constructed.
FaultVfs* FaultVfs::current = nullptr;

namespace {

// Asked for by name, since asking for the default would return the wrapper itself once that is
// installed, and each call would then forward to itself.
sqlite3_vfs* Real() {
    static sqlite3_vfs* real = sqlite3_vfs_find("unix");
    return real;
}

// SQLite allocates the block and knows only `base`, so that must stay first. The real layer's
// record, whose size is known only at run time, follows directly behind.
struct File {
    sqlite3_file base;
    std::string name;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* Of(sqlite3_file* f) {
    return reinterpret_cast<File*>(f);
}

// SQLite releases the block as raw memory, so the string is destroyed by hand. After a failed real
// open pMethods can be null; then there is nothing to close and the answer is 0.
int Close(sqlite3_file* f) {
    File* file = Of(f);
    const int rc = file->real()->pMethods ? file->real()->pMethods->xClose(file->real()) : 0;
    file->name.~basic_string();
    return rc;
}
int Read(sqlite3_file* f, void* buf, int n, sqlite3_int64 at) {
    return Of(f)->real()->pMethods->xRead(Of(f)->real(), buf, n, at);
}
// The refusal comes before the real file is touched, so a refused write leaves none of its bytes
// behind.
int Write(sqlite3_file* f, const void* buf, int n, sqlite3_int64 at) {
    if (FaultVfs* v = FaultVfs::current)
        if (const int rc = v->Next(Of(f)->name); rc != 0) return rc;
    return Of(f)->real()->pMethods->xWrite(Of(f)->real(), buf, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Of(f)->real()->pMethods->xTruncate(Of(f)->real(), size);
}
int Sync(sqlite3_file* f, int flags) {
    return Of(f)->real()->pMethods->xSync(Of(f)->real(), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Of(f)->real()->pMethods->xFileSize(Of(f)->real(), size);
}
int Lock(sqlite3_file* f, int level) {
    return Of(f)->real()->pMethods->xLock(Of(f)->real(), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Of(f)->real()->pMethods->xUnlock(Of(f)->real(), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Of(f)->real()->pMethods->xCheckReservedLock(Of(f)->real(), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Of(f)->real()->pMethods->xFileControl(Of(f)->real(), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Of(f)->real()->pMethods->xSectorSize(Of(f)->real());
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Of(f)->real()->pMethods->xDeviceCharacteristics(Of(f)->real());
}
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Of(f)->real()->pMethods->xShmMap(Of(f)->real(), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Of(f)->real()->pMethods->xShmLock(Of(f)->real(), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Of(f)->real()->pMethods->xShmBarrier(Of(f)->real());
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Of(f)->real()->pMethods->xShmUnmap(Of(f)->real(), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return Of(f)->real()->pMethods->xFetch(Of(f)->real(), at, n, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
    return Of(f)->real()->pMethods->xUnfetch(Of(f)->real(), at, p);
}

// Version 3 promises SQLite the shared memory calls, which WAL mode uses, and Fetch and Unfetch.
// The entries are matched by position, so their order must follow sqlite3_io_methods.
const sqlite3_io_methods kMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = Of(f);
    // The block arrives without a constructed string, hence placement new. SQLite passes a null
    // name for temporary files, which std::string cannot take.
    new (&file->name) std::string(name ? name : "");
    // Cleared first so that Close can tell a real file that never opened from one that did.
    file->real()->pMethods = nullptr;
    const int rc = Real()->xOpen(Real(), name, file->real(), flags, outFlags);
    // Our methods go in even on failure: SQLite closes what it opened either way.
    file->base.pMethods = &kMethods;
    return rc;
}
int Delete(sqlite3_vfs*, const char* name, int sync) {
    return Real()->xDelete(Real(), name, sync);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return Real()->xAccess(Real(), name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return Real()->xFullPathname(Real(), name, n, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
    return Real()->xDlOpen(Real(), name);
}
void DlError(sqlite3_vfs*, int n, char* out) {
    Real()->xDlError(Real(), n, out);
}
void (*DlSym(sqlite3_vfs*, void* h, const char* sym))(void) {
    return Real()->xDlSym(Real(), h, sym);
}
void DlClose(sqlite3_vfs*, void* h) {
    Real()->xDlClose(Real(), h);
}
int Randomness(sqlite3_vfs*, int n, char* out) {
    return Real()->xRandomness(Real(), n, out);
}
int Sleep(sqlite3_vfs*, int us) {
    return Real()->xSleep(Real(), us);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return Real()->xCurrentTime(Real(), out);
}
int GetLastError(sqlite3_vfs*, int n, char* out) {
    return Real()->xGetLastError ? Real()->xGetLastError(Real(), n, out) : 0;
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return Real()->xCurrentTimeInt64(Real(), out);
}

sqlite3_vfs& Vfs() {
    static sqlite3_vfs vfs = [] {
        sqlite3_vfs v{};
        // Version 2 ends at xCurrentTimeInt64, so SQLite does not look for the system call hooks
        // of version 3.
        v.iVersion = 2;
        // Room for both records; File::real() relies on the second starting at sizeof(File).
        v.szOsFile = static_cast<int>(sizeof(File)) + Real()->szOsFile;
        v.mxPathname = Real()->mxPathname;
        v.zName = "railshot-fault";
        v.xOpen = Open;
        v.xDelete = Delete;
        v.xAccess = Access;
        v.xFullPathname = FullPathname;
        v.xDlOpen = DlOpen;
        v.xDlError = DlError;
        v.xDlSym = DlSym;
        v.xDlClose = DlClose;
        v.xRandomness = Randomness;
        v.xSleep = Sleep;
        v.xCurrentTime = CurrentTime;
        v.xGetLastError = GetLastError;
        v.xCurrentTimeInt64 = CurrentTimeInt64;
        return v;
    }();
    return vfs;
}

}  // namespace

FaultVfs::FaultVfs() {
    current = this;
    sqlite3_vfs_register(&Vfs(), 1);
}

FaultVfs::~FaultVfs() {
    sqlite3_vfs_unregister(&Vfs());
    // Registering a layer SQLite already knows just makes it the default again.
    sqlite3_vfs_register(Real(), 1);
    current = nullptr;
}

// While a script has steps left these settings are kept but not consulted. With `allow` at 2, two
// matching writes pass and the third gets SQLITE_FULL.
void FaultVfs::FailWrites(bool on, const std::string& match, int allow) {
    std::lock_guard lock(mutex_);
    match_ = match;
    allow_ = allow;
    failing_ = on;
}

void FaultVfs::Script(std::vector<Step> steps) {
    std::lock_guard lock(mutex_);
    script_ = std::move(steps);
    // Reversed so that the step in force is at the back, where pop_back removes it cheaply.
    std::reverse(script_.begin(), script_.end());
}

int FaultVfs::Next(const std::string& file) {
    std::lock_guard lock(mutex_);
    int rc = 0;
    if (!script_.empty()) {
        // A write that does not match the step in force passes without using it up, and later
        // steps wait their turn.
        if (file.find(script_.back().match) != std::string::npos) {
            rc = script_.back().code;
            // The code was read above because the step may vanish here. A count of 2 answers two
            // matching writes, then the next step takes over.
            if (--script_.back().count <= 0) script_.pop_back();
        }
    } else if (failing_ && file.find(match_) != std::string::npos) {
        if (allow_ > 0)
            --allow_;
        else
            rc = SQLITE_FULL;
    }
    // Recorded before the real write happens, so `written_` means let through, not stored.
    if (rc != 0)
        ++failures_;
    else
        written_.push_back(file);
    return rc;
}

// Counts writes, not distinct files, and from construction on; compare two readings to measure one
// stretch.
int FaultVfs::Writes(const std::string& match) {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(written_.begin(), written_.end(), [&](const auto& f) {
        return f.find(match) != std::string::npos;
    }));
}

}  // namespace storetest
