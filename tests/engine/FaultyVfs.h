#pragma once
// An SQLite VFS over the default one for tests that need the disk to misbehave on cue: a full disk
// (a write that would grow a file past what is left fails with SQLITE_FULL, as the kernel's ENOSPC
// does), read errors past an offset of the database file, one step of the disk failing (FailAt: the
// n-th write or sync of any of the files from then on), sleeps that are only counted, so a busy
// wait costs the test nothing and its length can be checked, and a shared-memory map (the WAL
// index's "-shm" file) whose pages have no disk blocks, as on a nearly full disk with blocks
// smaller than a page: touching the map raises SIGBUS. The files are the default VFS's
// own, so locks meet those of connections opened without it. Registered (not as the default) for
// the object's lifetime; one at a time.

#include <sqlite3.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

class FaultyVfs {
 public:
  static constexpr const char* NAME = "cuplora-faulty";

  // Bytes that writes may still add to the files; negative: as many as they like.
  sqlite3_int64 spaceLeft = -1;
  // Reads of a main database file that reach this offset fail with SQLITE_IOERR_READ; negative: none.
  sqlite3_int64 failReadsFrom = -1;
  // What SQLite asked to sleep, in microseconds (its busy waits); nothing sleeps.
  sqlite3_int64 sleptMicroseconds = 0;
  // Regions of shared memory SQLite is handed are backed by nothing (SIGBUS on touch).
  bool shmWithoutBlocks = false;
  // Regions of shared memory SQLite asked to map.
  int shmMaps = 0;
  // False: a sync that does not fail returns at once without reaching the disk (a test that opens
  // hundreds of saves and never loses power need not wait for the platters).
  bool realSyncs = true;

  enum class Fault {
    None,
    DiskFull,    // the n-th write and every one after it fail with SQLITE_FULL (the disk stays full)
    WriteError,  // the n-th write fails with SQLITE_IOERR_WRITE, once
    SyncError,   // the n-th sync fails with SQLITE_IOERR_FSYNC, once
  };
  // Arms `fault` at the `nth` write (or sync) from now, counted from 1; Fault::None disarms.
  void FailAt(Fault fault, int nth) {
    m_fault = fault;
    m_nth = nth;
    m_steps = 0;
    m_hit = false;
  }
  // The armed fault happened.
  bool Hit() const { return m_hit; }

  FaultyVfs() {
    m_real = sqlite3_vfs_find(nullptr);
    m_vfs = *m_real;
    m_vfs.zName = NAME;
    m_vfs.pAppData = this;
    m_vfs.pNext = nullptr;
    m_vfs.szOsFile = static_cast<int>(sizeof(File)) + m_real->szOsFile;
    m_vfs.xOpen = &Open;
    m_vfs.xSleep = &Sleep;
    sqlite3_vfs_register(&m_vfs, 0);
  }
  ~FaultyVfs() {
    sqlite3_vfs_unregister(&m_vfs);
    for (const Bare& bare : m_bare) munmap(bare.map, bare.size);
    if (m_emptyFd >= 0) close(m_emptyFd);
  }
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;

 private:
  struct alignas(8) File {
    sqlite3_file base;
    FaultyVfs* owner;
    bool mainDb;
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  static File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
  static sqlite3_file* Real(sqlite3_file* f) { return Of(f)->Real(); }
  static const sqlite3_io_methods* RealMethods(sqlite3_file* f) { return Real(f)->pMethods; }

  static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* self = static_cast<FaultyVfs*>(vfs->pAppData);
    File* f = Of(file);
    f->owner = self;
    f->mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    std::memset(f->Real(), 0, static_cast<size_t>(self->m_real->szOsFile));
    const int rc = self->m_real->xOpen(self->m_real, name, f->Real(), flags, outFlags);
    // SQLite closes a file through its methods when they are set, even after a failed open.
    f->base.pMethods = f->Real()->pMethods ? &self->Methods(f->Real()->pMethods->iVersion) : nullptr;
    return rc;
  }

  static int Sleep(sqlite3_vfs* vfs, int microseconds) {
    static_cast<FaultyVfs*>(vfs->pAppData)->sleptMicroseconds += microseconds;
    return microseconds;
  }

  static int Close(sqlite3_file* f) { return RealMethods(f)->xClose(Real(f)); }
  static int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    const FaultyVfs* owner = Of(f)->owner;
    if (Of(f)->mainDb && owner->failReadsFrom >= 0 && offset + amount > owner->failReadsFrom) return SQLITE_IOERR_READ;
    return RealMethods(f)->xRead(Real(f), buffer, amount, offset);
  }
  // Takes the growth of a file to `end` bytes from the space left; false when there is not enough.
  static bool Grow(sqlite3_file* f, sqlite3_int64 end) {
    FaultyVfs* owner = Of(f)->owner;
    if (owner->spaceLeft < 0) return true;
    sqlite3_int64 size = 0;
    if (RealMethods(f)->xFileSize(Real(f), &size) != SQLITE_OK) return false;
    const sqlite3_int64 growth = std::max<sqlite3_int64>(0, end - size);
    if (growth > owner->spaceLeft) return false;
    owner->spaceLeft -= growth;
    return true;
  }
  // Counts one step of the armed fault's kind; true when this step fails.
  bool Step(bool sync) {
    if (m_fault == Fault::None || (m_fault == Fault::SyncError) != sync) return false;
    if (++m_steps < m_nth && !(m_hit && m_fault == Fault::DiskFull)) return false;
    if (m_hit && m_fault != Fault::DiskFull) return false;
    m_hit = true;
    return true;
  }
  static int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    FaultyVfs* owner = Of(f)->owner;
    if (owner->Step(false)) return owner->m_fault == Fault::DiskFull ? SQLITE_FULL : SQLITE_IOERR_WRITE;
    if (!Grow(f, offset + amount)) return SQLITE_FULL;
    return RealMethods(f)->xWrite(Real(f), buffer, amount, offset);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (!Grow(f, size)) return SQLITE_FULL;
    return RealMethods(f)->xTruncate(Real(f), size);
  }
  static int Sync(sqlite3_file* f, int flags) {
    FaultyVfs* owner = Of(f)->owner;
    if (owner->Step(true)) return SQLITE_IOERR_FSYNC;
    if (!owner->realSyncs) return SQLITE_OK;
    return RealMethods(f)->xSync(Real(f), flags);
  }
  static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return RealMethods(f)->xFileSize(Real(f), size); }
  static int Lock(sqlite3_file* f, int level) { return RealMethods(f)->xLock(Real(f), level); }
  static int Unlock(sqlite3_file* f, int level) { return RealMethods(f)->xUnlock(Real(f), level); }
  static int CheckReservedLock(sqlite3_file* f, int* out) { return RealMethods(f)->xCheckReservedLock(Real(f), out); }
  static int FileControl(sqlite3_file* f, int op, void* arg) { return RealMethods(f)->xFileControl(Real(f), op, arg); }
  static int SectorSize(sqlite3_file* f) { return RealMethods(f)->xSectorSize(Real(f)); }
  static int DeviceCharacteristics(sqlite3_file* f) { return RealMethods(f)->xDeviceCharacteristics(Real(f)); }
  static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
    FaultyVfs* owner = Of(f)->owner;
    ++owner->shmMaps;
    const int rc = RealMethods(f)->xShmMap(Real(f), region, size, extend, p);
    if (rc != SQLITE_OK || !*p || !owner->shmWithoutBlocks) return rc;
    // A shared map of an empty file: every page lies past its end, as a page without its block.
    if (owner->m_emptyFd < 0) owner->m_emptyFd = memfd_create("cuplora-shm-without-blocks", 0);
    void* bare = mmap(nullptr, static_cast<size_t>(size), PROT_READ | PROT_WRITE, MAP_SHARED, owner->m_emptyFd, 0);
    if (bare == MAP_FAILED) return SQLITE_IOERR_SHMMAP;
    owner->m_bare.push_back({bare, static_cast<size_t>(size)});
    *p = bare;
    return SQLITE_OK;
  }
  static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return RealMethods(f)->xShmLock(Real(f), offset, n, flags);
  }
  static void ShmBarrier(sqlite3_file* f) { RealMethods(f)->xShmBarrier(Real(f)); }
  static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return RealMethods(f)->xShmUnmap(Real(f), deleteFlag); }
  // No memory-mapped pages: every read goes through Read, where the faults are.
  static int Fetch(sqlite3_file*, sqlite3_int64, int, void** p) {
    *p = nullptr;
    return SQLITE_OK;
  }
  static int Unfetch(sqlite3_file*, sqlite3_int64, void*) { return SQLITE_OK; }

  const sqlite3_io_methods& Methods(int version) {
    m_methods = {std::min(version, 3), &Close, &Read, &Write, &Truncate, &Sync, &FileSize, &Lock, &Unlock,
                 &CheckReservedLock, &FileControl, &SectorSize, &DeviceCharacteristics, &ShmMap, &ShmLock,
                 &ShmBarrier, &ShmUnmap, &Fetch, &Unfetch};
    return m_methods;
  }

  Fault m_fault = Fault::None;
  int m_nth = 0;
  int m_steps = 0;
  bool m_hit = false;
  sqlite3_vfs* m_real = nullptr;
  sqlite3_vfs m_vfs{};
  sqlite3_io_methods m_methods{};
  struct Bare {
    void* map;
    size_t size;
  };
  std::vector<Bare> m_bare;
  int m_emptyFd = -1;
};
