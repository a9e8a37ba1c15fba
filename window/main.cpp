#include "application.h"
#include "tform1.h"

int main() {
    platform::Application Application("daisyworld");
    Application.Initialize();
    Application.CreateForm(Form1);
    Application.Run();
}
