import java.io.BufferedReader;
import java.io.ByteArrayOutputStream;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.IOException;
import java.io.InputStreamReader;
import java.io.PrintStream;
import java.nio.charset.StandardCharsets;

// Checks the book named on each line of standard input, all in one JVM:
// epubcheck builds its schemas once, so every book after the first takes a
// fraction of a second instead of seconds. After each book it writes what
// epubcheck printed, then the end line with epubcheck's exit status.
public class EpubcheckBatch {
    static final String END = "--- epubcheck batch end ";

    public static void main(String[] args) throws IOException {
        PrintStream out = new PrintStream(new FileOutputStream(FileDescriptor.out), false, "UTF-8");
        BufferedReader in = new BufferedReader(new InputStreamReader(System.in, StandardCharsets.UTF_8));
        for (String path; (path = in.readLine()) != null;) {
            ByteArrayOutputStream captured = new ByteArrayOutputStream();
            PrintStream capture = new PrintStream(captured, true, "UTF-8");
            System.setOut(capture);
            System.setErr(capture);
            int status;
            try {
                status = new com.adobe.epubcheck.tool.EpubChecker().run(new String[] {path});
            } catch (Throwable t) {
                t.printStackTrace(capture);
                status = -1;
            }
            capture.flush();
            out.write(captured.toByteArray());
            out.println();
            out.println(END + status);
            out.flush();
        }
    }
}
