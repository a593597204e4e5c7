// The list of port objects: allocation, the list operations under the
// module's section, and the handle check of every entry point.
#include <cstdlib>
#include <cstring>
#include <new>

#include "plat/errors.h"
#include "plat/kernel.h"
#include "langmon/monitor_frame.h"
#include "langmon/port_obj.h"

namespace {

// Head of a singly linked list chained through Next; the functions here read and change it inside
// the module's section.
PortObj* s_lpPortObjList = nullptr;

// Folds ASCII letters only; every other unit must match exactly.
WCHAR FoldCase(WCHAR c) { return (c >= u'a' && c <= u'z') ? static_cast<WCHAR>(c - u'a' + u'A') : c; }

bool SameNameNoCase(const WCHAR* a, const WCHAR* b) {
  for (; *a != 0 && *b != 0; ++a, ++b)
    if (FoldCase(*a) != FoldCase(*b)) return false;
  // At least one name has ended here, so they are equal only if both have: "COM1" against "COM1:"
  // compares 0 with ':' and fails.
  return *a == *b;
}

// The caller must hold the section, since the walk follows Next pointers that another thread could
// change.
PortObj* FindLocked(const WCHAR* name) {
  for (PortObj* p = s_lpPortObjList; p != nullptr; p = p->Next)
    if (SameNameNoCase(p->PortName, name)) return p;
  return nullptr;
}

// The caller must hold the section. The walk goes over the links rather than the objects, so an
// empty list needs no special case: the first link is the head itself.
void AppendLocked(PortObj* port) {
  port->Next = nullptr;
  PortObj** link = &s_lpPortObjList;
  while (*link != nullptr) link = &(*link)->Next;
  *link = port;
}

}  // namespace

PortObj** CfcCreatePortObjList(DWORD /*reserved*/) {
  RtcEnterSection();
  // Resets the head alone; freeing listed objects is the work of CfcDeletePortObjList.
  s_lpPortObjList = nullptr;
  RtcLeaveSection();
  return &s_lpPortObjList;
}

BOOL CfcDeletePortObjList() {
  RtcEnterSection();
  PortObj* p = s_lpPortObjList;
  // Detaches the whole chain in one step, so the objects can be freed outside the section while
  // other threads already see an empty list.
  s_lpPortObjList = nullptr;
  RtcLeaveSection();
  while (p != nullptr) {
    // Next lies inside the block about to be freed, so it is read first.
    PortObj* next = p->Next;
    RtcFreePortObj(p);
    p = next;
  }
  return TRUE;
}

BOOL CfcGetPortObjListTop(PortObj** top) {
  if (top == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RtcEnterSection();
  *top = s_lpPortObjList;
  RtcLeaveSection();
  return TRUE;
}

PortObj* RtcAllocPortObj(DWORD kind, const WCHAR* portName, const MONITOR* portMonitor) {
  return kind == 1 ? CfcAllocPortObj(kind, portName, portMonitor) : nullptr;
}

PortObj* CfcAllocPortObj(DWORD kind, const WCHAR* portName, const MONITOR* portMonitor) {
  if (kind != 1 || portName == nullptr || portMonitor == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const size_t units = static_cast<size_t>(lstrlenW(portName)) + 1;
  const size_t size = sizeof(PortObj) + units * sizeof(WCHAR);
  void* block = std::calloc(1, size);
  if (block == nullptr) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* port = new (block) PortObj{};
  port->Signature = kPortObjSignature;
  port->Size = static_cast<DWORD>(size);
  port->PortMonitor = *portMonitor;
  port->PortName = reinterpret_cast<WCHAR*>(static_cast<BYTE*>(block) + sizeof(PortObj));
  std::memcpy(port->PortName, portName, units * sizeof(WCHAR));
  return port;
}

// Neither unlinks the object nor closes its handles; callers take it off the list first, or the
// list would keep a pointer to freed memory. The destructor is called by hand because the object
// was built by placement new in calloc memory.
BOOL RtcFreePortObj(PortObj* port) {
  if (port == nullptr) return FALSE;
  // A stale handle that the spooler still holds must no longer pass the check.
  port->Signature = 0;
  port->~PortObj();
  std::free(port);
  return TRUE;
}

BOOL RtcEntryPortObjList(PortObj* port) {
  if (port == nullptr || port->PortName == nullptr || port->PortName[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RtcEnterSection();
  AppendLocked(port);
  RtcLeaveSection();
  return TRUE;
}

BOOL RtcEntryPortObjListUnique(PortObj* port) {
  if (port == nullptr || port->PortName == nullptr || port->PortName[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RtcEnterSection();
  // When the name is taken the object is not linked and still belongs to the caller, which has to
  // free it, as UdpOpenPortEx does.
  const bool taken = FindLocked(port->PortName) != nullptr;
  if (!taken) AppendLocked(port);
  RtcLeaveSection();
  return taken ? FALSE : TRUE;
}

// Matches by address, not by name, and reads the object only after finding it listed, so a null or
// unlisted pointer just fails with ERROR_INVALID_PARAMETER. The object is unlinked but not freed.
BOOL RtcRemovePortObjList(PortObj* port) {
  BOOL removed = FALSE;
  RtcEnterSection();
  for (PortObj** link = &s_lpPortObjList; *link != nullptr; link = &(*link)->Next) {
    if (*link == port) {
      *link = port->Next;
      port->Next = nullptr;
      removed = TRUE;
      break;
    }
  }
  RtcLeaveSection();
  if (!removed) SetLastError(ERROR_INVALID_PARAMETER);
  return removed;
}

// A null name is reported like an unlisted one, as ERROR_UNKNOWN_PORT. The section covers the
// search only and does not keep the returned object alive.
PortObj* RtcFindPortObjList(const WCHAR* portName) {
  PortObj* found = nullptr;
  if (portName != nullptr) {
    RtcEnterSection();
    found = FindLocked(portName);
    RtcLeaveSection();
  }
  if (found == nullptr) SetLastError(ERROR_UNKNOWN_PORT);
  return found;
}

PortObj* PortFromHandle(HANDLE handle) {
  auto* port = static_cast<PortObj*>(handle);
  if (port == nullptr || port->Signature != kPortObjSignature) return nullptr;
  return port;
}
