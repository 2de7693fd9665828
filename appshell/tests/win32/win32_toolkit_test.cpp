#include <windows.h>
#include <gtest/gtest.h>

#include <string>

#include "appshell/win32/com_ptr.hpp"
#include "appshell/win32/error_text.hpp"
#include "appshell/win32/handles.hpp"
#include "appshell/win32/wide_text.hpp"

namespace appshell::win32 {
namespace {

// Counts its references the way a COM object does, and answers only for IUnknown.
// NOLINTNEXTLINE(cppcoreguidelines-virtual-class-destructor): COM objects end in their own Release.
class CountedObject final : public IUnknown {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (!IsEqualIID(iid, __uuidof(IUnknown))) {
      *out = nullptr;
      return E_NOINTERFACE;
    }
    *out = static_cast<IUnknown*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
  ULONG STDMETHODCALLTYPE Release() override { return --references; }

  ULONG references = 1;
};

TEST(ComPtr, HoldsExactlyOneReferenceEachOwner) {
  CountedObject object;
  {
    ComPtr<IUnknown> first(&object);  // adopts the creation's reference
    EXPECT_EQ(object.references, 1u);
    ComPtr<IUnknown> copy = first;
    EXPECT_EQ(object.references, 2u);
    ComPtr<IUnknown> moved = std::move(copy);
    EXPECT_EQ(object.references, 2u);
    EXPECT_FALSE(copy);  // NOLINT(bugprone-use-after-move): a moved-from pointer is empty by contract
    ComPtr<IUnknown> queried = moved.as<IUnknown>();
    EXPECT_EQ(object.references, 3u);
    moved = queried;  // another owner of the same object: one taken, one given back
    EXPECT_EQ(object.references, 3u);
    *queried.put() = nullptr;  // an out-parameter that writes nothing leaves it empty
    EXPECT_EQ(object.references, 2u);
    EXPECT_FALSE(queried);
  }
  EXPECT_EQ(object.references, 0u);
}

TEST(ComPtr, MissingInterfaceGivesAnEmptyPointer) {
  CountedObject object;
  ComPtr<IUnknown> owner(&object);
  EXPECT_FALSE(owner.as<IClassFactory>());
  EXPECT_EQ(object.references, 1u);
  IUnknown* raw = owner.detach();
  EXPECT_EQ(raw, &object);
  EXPECT_FALSE(owner);
  EXPECT_EQ(object.references, 1u);
}

TEST(UniqueHandle, FailedOpensOwnNothingAndOwnedHandlesAreClosed) {
  EXPECT_FALSE(own_handle(nullptr));
  EXPECT_FALSE(own_handle(INVALID_HANDLE_VALUE));

  HANDLE raw = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ASSERT_NE(raw, nullptr);
  {
    UniqueHandle event = own_handle(raw);
    DWORD flags = 0;
    EXPECT_TRUE(GetHandleInformation(raw, &flags));
  }
  DWORD flags = 0;
  EXPECT_FALSE(GetHandleInformation(raw, &flags));
}

// This machine's message for a Win32 code, read here apart from the code under test: the
// texts differ between systems and languages, the forms around them do not.
std::string machine_message(DWORD code) {
  wchar_t buffer[512] = {};
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, buffer,
                                512, nullptr);
  while (length > 0 && (buffer[length - 1] == L' ' || buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n')) {
    --length;
  }
  return from_wide(std::wstring_view(buffer, length));
}

TEST(ErrorText, HresultsCarryTheirMessageAndTheirHexadecimalForm) {
  ASSERT_FALSE(machine_message(ERROR_ACCESS_DENIED).empty());
  EXPECT_EQ(hresult_text(E_ACCESSDENIED), machine_message(ERROR_ACCESS_DENIED) + " (HRESULT 0x80070005)");
  EXPECT_EQ(hresult_text(HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND)),
            machine_message(ERROR_FILE_NOT_FOUND) + " (HRESULT 0x80070002)");
  EXPECT_EQ(hresult_text("CreateThing", E_ACCESSDENIED),
            "CreateThing failed (HRESULT 0x80070005): " + machine_message(ERROR_ACCESS_DENIED));
  // A code no message table knows.
  EXPECT_EQ(hresult_text(static_cast<HRESULT>(0xA0FE1234)), "HRESULT 0xA0FE1234");
  EXPECT_EQ(hresult_text("CreateThing", static_cast<HRESULT>(0xA0FE1234)), "CreateThing failed (HRESULT 0xA0FE1234)");
}

TEST(ErrorText, LastErrorNamesTheCallAndIsOfKindSystem) {
  SetLastError(ERROR_ACCESS_DENIED);
  const Error error = last_error("OpenThing");
  EXPECT_EQ(error.kind, ErrorKind::System);
  EXPECT_EQ(error.description, "OpenThing failed (error 5): " + machine_message(ERROR_ACCESS_DENIED));
}

}  // namespace
}  // namespace appshell::win32
