/*
 * Reads the kernel's current database and hierarchy into one shared attachment that Design() hands
 * out.
 */
#include "frame/design_attach.h"

#include "frame/error_table.h"
#include "frame/library.h"
#include "frame/text_routines.h"
#include "platform/kernel.h"

namespace frame {

namespace {
DesignAttachment designAttachment;
}  // namespace

DesignAttachment& Design() { return designAttachment; }

void GetCurrentDatabase(int32_t& database) {
  database = DB_DataBase();
  // Without an open design the stored attachment keeps its earlier values, and the caller's
  // database is left at 0.
  if (database == 0) {
    ReportError(100, "");
    MainForm().ShutDown();
    return;
  }
  designAttachment.databaseHandle = database;
  designAttachment.databaseName = ReadCString(O_GetName(database));
  designAttachment.currentHierarchy = DB_CurHier();
  designAttachment.hierarchyName = ReadCString(O_GetName(OM_Object(DB_HierarchyMap(), DB_CurHier())));
}

}  // namespace frame
