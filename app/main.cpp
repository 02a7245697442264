#include "app/glyraapp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    CGlyraApp theApp;
    return theApp.Run();
}
