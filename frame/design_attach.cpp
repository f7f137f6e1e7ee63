#include "frame/design_attach.h"

#include "frame/error_table.h"
#include "frame/library.h"
#include "frame/text_routines.h"
#include "platform/kernel.h"

namespace frame {

namespace {
DesignAttachment g_design;
}  // namespace

DesignAttachment& Design() { return g_design; }

void GetCurrentDatabase(int32_t& database) {
  database = DB_DataBase();
  if (database == 0) {
    ReportError(100, "");
    MainForm().ShutDown();
    return;
  }
  g_design.databaseHandle = database;
  g_design.databaseName = ReadCString(O_GetName(database));
  g_design.currentHierarchy = DB_CurHier();
  g_design.hierarchyName = ReadCString(O_GetName(OM_Object(DB_HierarchyMap(), DB_CurHier())));
}

}  // namespace frame
