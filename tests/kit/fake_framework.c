/* A library with nothing in it but a marker: tests copy it where a framework of the Mac lies, so that
   opening that framework succeeds. */
int tumblers_fake_framework_marker(void)
{
    return 1;
}
