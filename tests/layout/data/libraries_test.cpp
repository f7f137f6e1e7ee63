// Parts and symbols found in the design or loaded from the first listed
// library that holds them; unusable libraries skipped; the temporary ids.
#include "layout/data/libraries.h"

#include <gtest/gtest.h>

#include "tests/layout/data/example_fixture.h"

namespace {

using layedtest::ExampleTest;

class Libraries : public ExampleTest {};

std::string PartPrefix(int32_t id) {
  DeviceRecord d;
  return D_ReadDevice(id, d) != 0 ? d.prefix : "";
}

TEST_F(Libraries, APartInTheDesignIsLocalAndAMissingOneComesFromTheFirstLibraryHoldingIt) {
  int32_t error = 1, id = 0, index = 0;
  std::string source;
  layed::FindOrLoadPart(error, "74HC14", id, source, index);
  EXPECT_EQ(error, 0);
  EXPECT_GT(id, 0);
  EXPECT_EQ(source, "Local library");

  // "LM393" is only in the second library.
  layed::FindOrLoadPart(error, "LM393  ", id, source, index);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(id, -1);
  EXPECT_EQ(std::string(O_GetName(D_Device(id))), "LM393");
  EXPECT_NE(source.find("EXPARTS2.QDL"), std::string::npos);

  // "RES-0805" stands in both; the first listed library's ("R") wins.
  int32_t localId = 0;
  layed::FindPartByName(error, localId, "RES-0805");
  ASSERT_EQ(error, 0);
  ASSERT_NE(OM_Delete(DB_DeviceMap(), localId), 0);
  layed::FindOrLoadPart(error, "RES-0805", id, source, index);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(index, 1);
  EXPECT_EQ(PartPrefix(id), "R");
}

TEST_F(Libraries, MissingAndWrongKindLibrariesAreSkipped) {
  frame::Settings().partLibraries = {"", "NOSUCH.QDL", "EXSCH.QSL", "EXPARTS2.QDL"};
  int32_t error = 1, id = 0, index = 0;
  std::string source;
  layed::FindOrLoadPart(error, "LM393", id, source, index);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(index, 3);
  frame::Settings().partLibraries = {""};
  layed::FindOrLoadPart(error, "NOPART", id, source, index);
  EXPECT_EQ(error, 1);
  EXPECT_EQ(id, 0);
}

TEST_F(Libraries, ALoadNeverDeletesAPartInUseUnderTheTemporaryId) {
  int32_t error = 1, id = 0, index = 0;
  std::string source;
  layed::FindOrLoadPart(error, "LM393", id, source, index);
  ASSERT_EQ(id, -1);
  // A component takes the previewed part before it was made permanent.
  const int32_t component = L_CreateComponent(0, "U9", 1, -1, 3, 1, 0, 0, 0);
  ASSERT_NE(component, 0);
  // Another preview: "78L05" once the design no longer has it.
  int32_t regulator = 0;
  layed::FindPartByName(error, regulator, "78L05");
  ASSERT_NE(OM_Delete(DB_DeviceMap(), regulator), 0);
  layed::FindOrLoadPart(error, "78L05", id, source, index);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(std::string(O_GetName(D_Device(-1))), "78L05");
  LayoutComponentRecord record;
  ASSERT_NE(L_ReadComponent(component, record), 0);
  ASSERT_GT(record.partId, 0);
  EXPECT_EQ(std::string(O_GetName(D_Device(record.partId))), "LM393");
  // An unused preview is simply replaced, and unused parts go on request.
  layed::DeleteUnusedPart(error, record.partId);
  EXPECT_EQ(error, 1);
  layed::DeleteUnusedPart(error, -1);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(D_Device(-1), 0);
}

TEST_F(Libraries, SymbolsLoadUnderTheirKindsTemporaryIdAndStayWhileUsed) {
  int32_t error = 1, id = 0, index = 0, inUse = 0;
  std::string source;
  layed::FindOrLoadSymbol(error, layed::kSchematicSymbol, "OPAMP", id, source, index);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(id, -2);
  const int32_t gate = C_CreateComponent(0, "X/1", 1, 0, -2, 1, 0, 0, 0);
  ASSERT_NE(gate, 0);
  layed::DeleteUnusedSymbol(inUse, layed::kSchematicSymbol, -2);
  EXPECT_EQ(inUse, 1);
  EXPECT_NE(S_Symbol(-2), 0);
  layed::FindOrLoadSymbol(error, layed::kPackage, "SOIC8", id, source, index);
  EXPECT_EQ(source, "Local library");
}

}  // namespace
