// The version block as the system reads it (file properties, installers), and its raw
// layout, which those calls cannot enumerate: one string table, five strings, in order.

#include <windows.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "exe_resources.hpp"

namespace quenloft::test {
namespace {

// Reads the block through the same calls that file properties use. A size of 0 or a failed read
// yields an empty vector, which each test treats as no block.
std::vector<std::uint8_t> version_info() {
  const std::wstring path = exe_path();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  std::vector<std::uint8_t> block(size);
  if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, block.data())) block.clear();
  return block;
}

TEST(VersionBlock, FixedPartAndTranslation) {
  auto block = version_info();
  ASSERT_FALSE(block.empty()) << "no version block in " << QUENLOFT_EXE_PATH;

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The "\\" query points into the block at the fixed part. The length check below ensures the
  // field reads stay inside that part.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(length, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  // The MS word holds major<<16 | minor and the LS word holds build<<16 | revision, so 0x00000004
  // and 0 read as 0.4.0, the same text as the FileVersion string.
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00000004u);  // 0.4
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00000000u);  // .0.0
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00000004u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00000000u);
  EXPECT_EQ(fixed->dwFileFlagsMask, 0x3Fu);
  EXPECT_EQ(fixed->dwFileFlags, 0u);
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS_NT_WINDOWS32));
  EXPECT_EQ(fixed->dwFileOS, 0x40004u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  EXPECT_EQ(fixed->dwFileSubtype, 0u);
  EXPECT_EQ(fixed->dwFileDateMS, 0u);
  EXPECT_EQ(fixed->dwFileDateLS, 0u);

  WORD* translation = nullptr;
  ASSERT_TRUE(
      VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length));
  // Translation is a list of WORD pairs, and the length is counted in bytes.
  ASSERT_EQ(length, 4u);  // exactly one language / code-page pair
  EXPECT_EQ(translation[0], 0x0000);
  EXPECT_EQ(translation[1], 0x04B0);
}

// The order matters only to the raw-layout test, which compares against this list in sequence,
// while the system test looks each key up by name.
const std::vector<std::pair<std::wstring, std::wstring>> kStrings = {
    {L"CompanyName", L"ardello"},  {L"FileDescription", L"Quenloft"}, {L"FileVersion", L"0.4.0"},
    {L"ProductName", L"Quenloft"}, {L"ProductVersion", L"0.4.0"},
};

TEST(VersionBlock, StringsReadThroughTheSystem) {
  auto block = version_info();
  ASSERT_FALSE(block.empty());
  for (const auto& [key, expected] : kStrings) {
    SCOPED_TRACE(std::string(key.begin(), key.end()));
    // The table's key is the translation's language and then its code page, as eight hex digits:
    // 0000 and 04b0.
    const std::wstring query = L"\\StringFileInfo\\000004b0\\" + key;
    wchar_t* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length));
    EXPECT_EQ(std::wstring(value), expected);
  }
}

// One node of the raw block: length, value length, type, key, then value and children,
// each aligned to four bytes.
struct Node {
  std::wstring key;
  std::wstring text;  // the value of a string node
  std::vector<Node> children;
};

// Parses one node and its children from little-endian words: the length, the value length and the
// type, followed by the key. The end is clamped to the parent's limit, so a child that claims too
// much is cut to its parent. For the root key VS_VERSION_INFO, which is 15 characters, the key
// runs from byte 6 to 36, the terminator ends at 38, and the value starts at align(38) = 40.
Node parse_node(const std::uint8_t* base, std::size_t offset, std::size_t limit) {
  auto word = [&](std::size_t at) { return static_cast<WORD>(base[at] | (base[at + 1] << 8)); };
  // Rounds up to a multiple of four: 38 gives 40 and 40 stays 40.
  auto align = [&](std::size_t at) { return (at + 3) & ~std::size_t{3}; };
  Node node;
  const std::size_t end = std::min(limit, offset + word(offset));
  const WORD value_length = word(offset + 2);
  const WORD type = word(offset + 4);
  std::size_t at = offset + 6;
  while (at + 1 < end && word(at) != 0) node.key += static_cast<wchar_t>(word(at)), at += 2;
  at = align(at + 2);
  // A text value counts its terminator, so value_length 6 reads 5 characters and advances 12
  // bytes. Any other value is skipped by its length in bytes.
  if (type == 1 && value_length > 0) {  // text, counted in characters with its terminator
    for (WORD i = 0; i + 1 < value_length; ++i) node.text += static_cast<wchar_t>(word(at + std::size_t{2} * i));
    at += std::size_t{2} * value_length;
  } else {
    at += value_length;
  }
  for (at = align(at); at + 6 <= end;) {
    const WORD child_length = word(at);
    // A zero length would leave the position unchanged after alignment, so the loop could never
    // advance without this stop.
    if (child_length == 0) break;
    node.children.push_back(parse_node(base, at, end));
    at = align(at + child_length);
  }
  return node;
}

TEST(VersionBlock, ExactlyOneStringTableWithFiveStringsInOrder) {
  const Module exe = load_exe_as_data();
  ASSERT_TRUE(exe);
  // The block is read raw here, since VerQueryValueW cannot tell how many tables there are or in
  // what order the strings come.
  const auto raw = resource_bytes(exe.get(), MAKEINTRESOURCEW(16), 1);  // RT_VERSION, id 1, 1033
  ASSERT_FALSE(raw.empty());
  const Node root = parse_node(raw.data(), 0, raw.size());
  EXPECT_EQ(root.key, L"VS_VERSION_INFO");
  ASSERT_EQ(root.children.size(), 2u);

  const Node& string_info = root.children[0];
  EXPECT_EQ(string_info.key, L"StringFileInfo");
  ASSERT_EQ(string_info.children.size(), 1u);
  const Node& table = string_info.children[0];
  EXPECT_EQ(table.key, L"000004b0");
  std::vector<std::pair<std::wstring, std::wstring>> strings;
  for (const Node& s : table.children) strings.emplace_back(s.key, s.text);
  // Pair-vector equality checks the count, the order, and every key and value at once.
  EXPECT_EQ(strings, kStrings);

  const Node& var_info = root.children[1];
  EXPECT_EQ(var_info.key, L"VarFileInfo");
  ASSERT_EQ(var_info.children.size(), 1u);
  EXPECT_EQ(var_info.children[0].key, L"Translation");
}

}  // namespace
}  // namespace quenloft::test
