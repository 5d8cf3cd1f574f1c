#pragma once
// Lets the lookup frames add a staff member (aa_staff, right 0100303) or a department (aa_department,
// right 0100203) in place, through the staff and department editors. Called once at program start.

void RegisterStaffLookupEditors();
