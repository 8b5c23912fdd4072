// The widget library's anchor: keeps parvenox_ui a real library while its windows grow.
namespace ui {
int libraryVersion()
{
    return 1;
}
}  // namespace ui
