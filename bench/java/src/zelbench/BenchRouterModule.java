package zelbench;

import com.norvantic.core.basic_structures.ImageData;
import com.norvantic.lmr.CapturedResult;
import com.norvantic.reactnativelib.lmr.LumoraRouterModuleImpl;

/** The router module whose image capture answers with a prebuilt result, chosen by the template name. */
public class BenchRouterModule extends LumoraRouterModuleImpl {
    @Override
    public CapturedResult captureImageDataCalledInJSI(ImageData image, String templateName) {
        return BenchFixtures.result(templateName);
    }
}
